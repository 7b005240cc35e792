/*
 * Builds the main window's fixed toolbar: six captioned picture buttons made from one table, with
 * text under 32-pixel icons. Each button the user triggers is relayed as the Action signal. The
 * toolbar's first showing emits Open.
 */
#include "Toolbar1.h"

#include "app/Pictures.h"

#include <QAction>

Toolbar1::Toolbar1(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    Constructor();
    // actionTriggered covers every action on the bar, so any action added later would reach Action
    // too.
    connect(this, &QToolBar::actionTriggered, this, &Toolbar1::Action);
}

void Toolbar1::Constructor()
{
    struct Button {
        // A pointer to the Toolbar1 member that receives the new action, so one loop fills each
        // named public pointer.
        QAction* Toolbar1::*property;
        const char* name;
        QString caption;
        QPixmap (*picture)();
    };
    const Button buttons[] = {
        {&Toolbar1::ViewShowAllEntries, "ViewShowAllEntries", QStringLiteral("People"), &Pictures::all},
        {&Toolbar1::ToolItem2, "ToolItem2", QStringLiteral("Home"), &Pictures::home},
        {&Toolbar1::ToolItem3, "ToolItem3", QStringLiteral("Search"), &Pictures::searchdir},
        {&Toolbar1::ToolItem4, "ToolItem4", QStringLiteral("Cont. Search"), &Pictures::cntsearch},
        {&Toolbar1::ToolItem5, "ToolItem5", QStringLiteral("Print"), &Pictures::printdir},
        {&Toolbar1::ToolItem6, "ToolItem6", QStringLiteral("Help"), &Pictures::help},
    };
    for (const Button& button : buttons) {
        auto* item = new QAction(button.caption, this);
        item->setObjectName(QString::fromLatin1(button.name));
        item->setEnabled(true);
        // A picture that cannot be read leaves the button without an icon.
        if (const QPixmap picture = button.picture(); !picture.isNull())
            item->setIcon(QIcon(picture));
        this->*button.property = item;
        addAction(item);
    }
}

void Toolbar1::showEvent(QShowEvent* event)
{
    QToolBar::showEvent(event);
    // showEvent runs again each time the toolbar is reshown after a hide; the flag keeps Open to
    // the first showing.
    if (!mOpened) {
        mOpened = true;
        emit Open();
    }
}
