// The menu commands and the toolbar buttons. A menu command and the button
// of the same command run the same steps.
#include "wnd_Main.h"

#include "HTMLViewer.h"
#include "Toolbar1.h"
#include "app/MenuBar1.h"
#include "wnd_About.h"
#include "wnd_Copyright.h"

#include <QAction>
#include <QCoreApplication>

namespace {

// Every command of the window, in the order its menu handlers are
// registered: the menu item it is bound to, the toolbar button that runs it
// too (none for the menu's own commands) and its handler. A command is added
// here, once, for its menu item and its button alike.
struct Command {
    const char* menuItem;
    const char* toolbarButton;
    bool (wnd_Main::*handler)();
};
constexpr Command kCommands[] = {
    {"ViewShowAllEntries", "ViewShowAllEntries", &wnd_Main::_ViewShowAllEntries_Action},
    {"ViewHomePage", "ToolItem2", &wnd_Main::_ViewHomePage_Action},
    {"FindSearchDirectory", "ToolItem3", &wnd_Main::_FindSearchDirectory_Action},
    {"Copyright", nullptr, &wnd_Main::_Copyright_Action},
    {"FilePrint", "ToolItem5", &wnd_Main::_FilePrint_Action},
    {"FindContinueSearch", "ToolItem4", &wnd_Main::_FindContinueSearch_Action},
    {"VTHelp", "ToolItem6", &wnd_Main::_VTHelp_Action},
    {"FileQuit", nullptr, &wnd_Main::_FileQuit_Action},
    {"AboutVT", nullptr, &wnd_Main::_AboutVT_Action},
};

} // namespace

void wnd_Main::AddMenuHandlers()
{
    for (const Command& command : kCommands) {
        if (QAction* item = MenuBar1::Instance().Item(QLatin1String(command.menuItem)))
            connect(item, &QAction::triggered, this, [this, handler = command.handler] { (this->*handler)(); });
    }
}

void wnd_Main::Toolbar11_Action(QAction* item)
{
    const QString name = item ? item->objectName() : QString();
    for (const Command& command : kCommands) {
        if (command.toolbarButton && name == QLatin1String(command.toolbarButton)) {
            (this->*command.handler)();
            return;
        }
    }
}

bool wnd_Main::_ViewShowAllEntries_Action()
{
    ShowAllEntries();
    ShowGrid();
    return false;
}

bool wnd_Main::_ViewHomePage_Action()
{
    ShowHomePage();
    HideGrid();
    return false;
}

bool wnd_Main::_FindSearchDirectory_Action()
{
    ShowSearchWindow(false);
    return false;
}

bool wnd_Main::_Copyright_Action()
{
    wnd_Copyright::Instance(mServices, this).ShowModal();
    return false;
}

bool wnd_Main::_FilePrint_Action()
{
    WebkitMBS1().Print(true);
    return false;
}

bool wnd_Main::_FindContinueSearch_Action()
{
    ShowSearchWindow(true);
    return false;
}

bool wnd_Main::_VTHelp_Action()
{
    ShowHelp();
    return false;
}

bool wnd_Main::_FileQuit_Action()
{
    QCoreApplication::exit(0);
    return false;
}

bool wnd_Main::_AboutVT_Action()
{
    wnd_About::Instance(mServices, this).ShowModal();
    return false;
}
