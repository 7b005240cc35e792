#include "wnd_Main.h"

#include "app/MenuBar1.h"

#include <QScreen>

wnd_Main::wnd_Main()
{
    sInstance = this;
    setMenuBar(&MenuBar1::Instance());
    setWindowTitle(QStringLiteral("Vantorra"));
    setCentralWidget(new QWidget(this));
}

wnd_Main::~wnd_Main()
{
    if (sInstance == this)
        sInstance = nullptr;
    // The menu bar is the application's and outlives the window. Taking it
    // out of the window's children is enough: the window's layout lets go of
    // a child that leaves, whereas replacing the bar would delete it.
    if (QWidget* bar = menuWidget())
        bar->setParent(nullptr);
}

wnd_Main& wnd_Main::Instance()
{
    if (!sInstance)
        new wnd_Main;
    return *sInstance;
}

void wnd_Main::Event_Open()
{
    // Fill the screen even where no window manager maximises windows.
    if (QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}
