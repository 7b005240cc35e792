#pragma once

#include "DataGrid.h"

// The result grid, whose columns the user widens and narrows by dragging a
// column boundary in the header row. Near a boundary the pointer becomes the
// column-resize pointer; a press there starts a resize and never reaches the
// grid itself, so it neither selects a row nor sorts by the column. Every
// other press, drag and release goes on to the handlers below.
class AdjustableDataGrid : public DataGrid {
    Q_OBJECT

public:
    explicit AdjustableDataGrid(QWidget* parent = nullptr);

    // The last press started a resize; while it holds, drags resize.
    bool adjusting = false;
    // The pointer is near a boundary and shows the resize pointer.
    bool altCurs = false;
    // The widths of the two columns beside the grabbed boundary when the
    // resize started, and where the press was.
    int m_iStartLeftColSize = 0;
    int m_iStartRightColSize = 0;
    int startX = 0;
    // The columns left and right of the grabbed boundary; both name the last
    // column when its right edge was grabbed. Only the left one is resized.
    int theLeftColumn = 0;
    int theRightColumn = 0;

    // The height of the header row as the boundary test counts it: 16 when
    // the header is shown, otherwise 0.
    int HeaderHeight() const;

    // What a user of the grid answers about the mouse, in the grid's
    // coordinates: a press answered true is followed by its drags and its
    // release. Without one, every answer is false.
    class MouseAnswers {
    public:
        virtual ~MouseAnswers() = default;
        virtual bool MouseDown(int x, int y) = 0;
        virtual bool MouseDrag(int x, int y) = 0;
    };
    // Not owned; none for no answers.
    void SetMouseAnswers(MouseAnswers* answers) { mAnswers = answers; }

signals:
    // A release that no resize took, in the grid's coordinates.
    void MouseUp(int x, int y);
    // The grid has been shown for the first time.
    void Open();

protected:
    void Event_MouseMove(int x, int y) override;
    void Event_Open() override;
    void Event_MouseUp(int x, int y) override;
    bool Event_MouseDrag(int x, int y) override;
    bool Event_MouseDown(int x, int y, bool isRightButton) override;

    // Shows the resize pointer while (x, y) lies near a boundary in the
    // header row, and the standard arrow elsewhere.
    void InternalMouseMove(int x, int y);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showZonePointer(bool near);

    MouseAnswers* mAnswers = nullptr;
};
