/*
 * Builds the single menu bar with four menus, each title followed by its commands, and finds menus
 * and commands again by item name. Instance makes the bar on first request. Release deletes it
 * only while no widget has become its parent.
 */
#include "MenuBar1.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

namespace {

// A QPointer turns null by itself when the bar is deleted elsewhere, so Instance then makes a
// fresh one.
QPointer<MenuBar1> instance;

// "Cmd+Shift+P" as a key sequence: Qt's Ctrl is the Command key on a Mac.
QKeySequence keySequence(const QString& shortcut)
{
    QString portable = shortcut;
    // Every "Cmd+" becomes "Ctrl+": "Cmd+Shift+P" is parsed as "Ctrl+Shift+P" in portable text
    // form.
    portable.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    return QKeySequence(portable, QKeySequence::PortableText);
}

void setSettings(QAction* item, const QString& name, bool autoEnable, const QString& text, const QString& shortcut)
{
    item->setObjectName(name);
    item->setProperty("AutoEnable", autoEnable);
    item->setText(text);
    item->setProperty("KeyboardShortcut", shortcut);
    // An empty shortcut leaves the action without one; titles always pass an empty one.
    if (!shortcut.isEmpty())
        item->setShortcut(keySequence(shortcut));
}

} // namespace

MenuBar1::MenuBar1()
{
    setObjectName(QStringLiteral("MenuBar1"));
    Constructor();
}

MenuBar1& MenuBar1::Instance()
{
    if (!instance)
        instance = new MenuBar1;
    return *instance;
}

void MenuBar1::Release()
{
    // A bar with a parent is left for that parent to delete; only an unowned bar is deleted here.
    if (instance && !instance->parent())
        delete instance.data();
    instance = nullptr;
}

void MenuBar1::Constructor()
{
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

QMenu* MenuBar1::addTitle(const QString& name, bool autoEnable, const QString& text)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    menu->setTitle(text);
    // The title's settings go on the menu's own action, which sits in the bar rather than inside a
    // menu, so Item never returns a title.
    setSettings(menu->menuAction(), name, autoEnable, text, QString());
    addMenu(menu);
    return menu;
}

void MenuBar1::addCommand(const QString& menuName, const QString& name, const QString& text, const QString& shortcut)
{
    // The title must be added first: each Untitled method calls addTitle before its commands so
    // that this lookup succeeds.
    QMenu* menu = Menu(menuName);
    auto* item = new QAction(menu);
    setSettings(item, name, true, text, shortcut);
    menu->addAction(item);
}

QMenu* MenuBar1::Menu(const QString& name) const
{
    // Only the bar's direct child menus are searched; with duplicate names the first one found is
    // returned.
    return findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
}

QAction* MenuBar1::Item(const QString& name) const
{
    // Menus are searched in child order, and the first command with that name is returned.
    for (QMenu* menu : findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        for (QAction* item : menu->actions())
            if (item->objectName() == name)
                return item;
    return nullptr;
}

void MenuBar1::Untitled1()
{
    addTitle(QStringLiteral("FileMenu"), true, QStringLiteral("File"));
    addCommand(QStringLiteral("FileMenu"), QStringLiteral("FilePrint"), QStringLiteral("Print"), QStringLiteral("Cmd+Shift+P"));
    addCommand(QStringLiteral("FileMenu"), QStringLiteral("FileQuit"), QStringLiteral("Quit"), QStringLiteral("Cmd+Shift+Q"));
}

void MenuBar1::Untitled2()
{
    // This title's item name is DirectoryMenu, although its caption reads View, and it alone is
    // made with automatic enabling off.
    addTitle(QStringLiteral("DirectoryMenu"), false, QStringLiteral("View"));
    addCommand(QStringLiteral("DirectoryMenu"), QStringLiteral("ViewShowAllEntries"), QStringLiteral("Show All Entries"),
               QStringLiteral("Cmd+Shift+A"));
    addCommand(QStringLiteral("DirectoryMenu"), QStringLiteral("ViewHomePage"), QStringLiteral("Home Page"),
               QStringLiteral("Cmd+Shift+H"));
}

void MenuBar1::Untitled3()
{
    addTitle(QStringLiteral("FindMenu"), true, QStringLiteral("Find"));
    addCommand(QStringLiteral("FindMenu"), QStringLiteral("FindSearchDirectory"), QStringLiteral("Search Directory"),
               QStringLiteral("Cmd+Shift+S"));
    addCommand(QStringLiteral("FindMenu"), QStringLiteral("FindContinueSearch"),
               QStringLiteral("Continue Previous Search"), QStringLiteral("Cmd+Shift+F"));
}

void MenuBar1::Untitled4()
{
    addTitle(QStringLiteral("HelpMenu"), true, QStringLiteral("Help"));
    addCommand(QStringLiteral("HelpMenu"), QStringLiteral("VTHelp"), QStringLiteral("Vantorra Help"),
               QStringLiteral("Cmd+Shift+E"));
    addCommand(QStringLiteral("HelpMenu"), QStringLiteral("Copyright"), QStringLiteral("Copyright Information"),
               QStringLiteral("Cmd+Shift+I"));
    addCommand(QStringLiteral("HelpMenu"), QStringLiteral("AboutVT"), QStringLiteral("About Vantorra"),
               QStringLiteral("Cmd+Shift+B"));
}
