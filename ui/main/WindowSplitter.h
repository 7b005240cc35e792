#pragma once

#include <QPointer>
#include <QWidget>

// A bar between two stacked areas that the user drags up or down to move
// the boundary between them. The area before the bar ends at the bar's top
// and the area after it starts at the bar's bottom; neither becomes smaller
// than its minimum. The bar moves the areas live, while it is dragged.
class WindowSplitter : public QWidget {
    Q_OBJECT

public:
    explicit WindowSplitter(QWidget* parent = nullptr);

    // Hands an area to the splitter: `before` true for the one above it.
    void AddControl(QWidget* control, bool before);

    int MinBeforeArea = 35;
    int MinAfterArea = 35;

signals:
    void Open();
    void MouseEnter();
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);

protected:
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Moves the bar's top to `top`, within the minimum areas, and the areas
    // with it.
    void moveBoundary(int top);

    QPointer<QWidget> mBefore;
    QPointer<QWidget> mAfter;
    bool mOpened = false;
    bool mDragging = false;
    int mGrabOffset = 0; // from the bar's top to where it was grabbed
};
