#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

// The program's one menu bar: File, View, Find and Help. It carries no
// behaviour; the main window binds its handlers to the items by item name.
//
// Each item keeps its four settings: the item name (objectName), the caption,
// the shortcut text as written ("Cmd+Shift+P", in property "KeyboardShortcut";
// Cmd is the platform's command key: Ctrl here, Command on a Mac) and the
// automatic enabling (property "AutoEnable"). Items stay enabled: the
// program never enables or disables one itself.
class MenuBar1 : public QMenuBar {
    Q_OBJECT

public:
    // The one menu bar, made on the first request.
    static MenuBar1& Instance();
    // Forgets the bar (deleting it unless a window owns it now).
    static void Release();

    // The menu whose title has that item name, or nullptr.
    QMenu* Menu(const QString& name) const;
    // The command of that item name in any menu, or nullptr.
    QAction* Item(const QString& name) const;

    void Constructor();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();

private:
    MenuBar1();
    QMenu* addTitle(const QString& name, bool autoEnable, const QString& text);
    void addCommand(const QString& menu, const QString& name, const QString& text, const QString& shortcut);
};
