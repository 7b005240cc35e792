#include "wnd_Main.h"

#include "app/MenuBar1.h"

#include <QScreen>

wnd_Main::wnd_Main()
{
    setMenuBar(&MenuBar1::Instance());
    setWindowTitle(QStringLiteral("Vantorra"));
    setCentralWidget(new QWidget(this));
}

wnd_Main::~wnd_Main()
{
    // The menu bar outlives the window: it is the application's too.
    if (QWidget* bar = menuWidget(); bar && bar == &MenuBar1::Instance())
        setMenuWidget(nullptr), bar->setParent(nullptr);
}

wnd_Main& wnd_Main::Instance()
{
    return static_cast<wnd_Main&>(MainWindowServices::Instance());
}

void wnd_Main::Event_Open()
{
    // Fill the screen even where no window manager maximises windows.
    if (QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}
