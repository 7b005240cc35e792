// The menu commands and the toolbar buttons. A menu command and the button
// of the same command run the same steps.
#include "wnd_Main.h"

#include "HTMLViewer.h"
#include "Toolbar1.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "wnd_About.h"
#include "wnd_Copyright.h"

#include <QAction>

void wnd_Main::AddMenuHandlers()
{
    const std::pair<const char*, bool (wnd_Main::*)()> handlers[] = {
        {"ViewShowAllEntries", &wnd_Main::_ViewShowAllEntries_Action},
        {"ViewHomePage", &wnd_Main::_ViewHomePage_Action},
        {"FindSearchDirectory", &wnd_Main::_FindSearchDirectory_Action},
        {"Copyright", &wnd_Main::_Copyright_Action},
        {"FilePrint", &wnd_Main::_FilePrint_Action},
        {"FindContinueSearch", &wnd_Main::_FindContinueSearch_Action},
        {"VTHelp", &wnd_Main::_VTHelp_Action},
        {"FileQuit", &wnd_Main::_FileQuit_Action},
        {"AboutVT", &wnd_Main::_AboutVT_Action},
    };
    for (const auto& [name, handler] : handlers) {
        if (QAction* item = MenuBar1::Instance().Item(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    }
}

void wnd_Main::Toolbar11_Action(QAction* item)
{
    const QString name = item ? item->objectName() : QString();
    if (name == QLatin1String("ViewShowAllEntries"))
        _ViewShowAllEntries_Action();
    else if (name == QLatin1String("ToolItem2"))
        _ViewHomePage_Action();
    else if (name == QLatin1String("ToolItem3"))
        _FindSearchDirectory_Action();
    else if (name == QLatin1String("ToolItem4"))
        _FindContinueSearch_Action();
    else if (name == QLatin1String("ToolItem5"))
        _FilePrint_Action();
    else if (name == QLatin1String("ToolItem6"))
        _VTHelp_Action();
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
    wnd_Copyright::Instance(this).ShowModal();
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
    App::Quit(0);
}

bool wnd_Main::_AboutVT_Action()
{
    wnd_About::Instance(this).ShowModal();
    return false;
}
