#pragma once

#include <QToolBar>

class QAction;

// The main window's toolbar: six buttons, each known by its name, which the
// window's Action handler dispatches on.
class Toolbar1 : public QToolBar {
    Q_OBJECT

public:
    explicit Toolbar1(QWidget* parent = nullptr);

    // The buttons; each one's objectName is its name.
    QAction* ViewShowAllEntries = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* ToolItem3 = nullptr;
    QAction* ToolItem4 = nullptr;
    QAction* ToolItem5 = nullptr;
    QAction* ToolItem6 = nullptr;

signals:
    // A button was clicked.
    void Action(QAction* item);
    void Open();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Constructor();
    bool mOpened = false;
};
