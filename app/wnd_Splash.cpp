#include "wnd_Splash.h"

#include "Pictures.h"

#include <QPainter>

namespace {
wnd_Splash* openSplash = nullptr;
}

wnd_Splash::wnd_Splash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the splash never ends the program: the main window follows it.
    setAttribute(Qt::WA_QuitOnClose, false);
    Layout();
    CreateControls();
}

wnd_Splash::~wnd_Splash()
{
    if (openSplash == this)
        openSplash = nullptr;
}

wnd_Splash& wnd_Splash::Instance()
{
    if (!openSplash)
        openSplash = new wnd_Splash;
    return *openSplash;
}

bool wnd_Splash::IsOpen()
{
    return openSplash != nullptr;
}

void wnd_Splash::Layout()
{
    // A fixed plain box: no title bar, no resizing, no minimise or maximise.
    setFixedSize(398, 338);
    setMinimumSize(398, 338);
    setWindowTitle(QStringLiteral("Vantorra"));
    setAutoFillBackground(false);
}

void wnd_Splash::CreateControls()
{
}

void wnd_Splash::Refresh(bool)
{
    repaint();
}

void wnd_Splash::Close()
{
    openSplash = nullptr;
    close();
}

void wnd_Splash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap backdrop = Pictures::NewSplash21();
    if (!backdrop.isNull())
        painter.drawPixmap(rect(), backdrop);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
