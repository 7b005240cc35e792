#include "ShowMaximized.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Waits for the window's first showing on screen; by then a window manager
// has put its frame around it, or none will. With none, the window fills the
// screen. Either way it asks for the keyboard itself: with no window manager
// nothing else gives it, and a window manager that gives new windows none
// would leave it the same, a window that gets no key until the user clicks
// it, shortcuts included.
class FirstShowing final : public QObject {
public:
    explicit FirstShowing(QWidget& window) : QObject(&window), mWindow(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWindow* native = mWindow.windowHandle();
        if (watched == native && event->type() == QEvent::Expose && native->isExposed()) {
            native->removeEventFilter(this);
            if (native->frameMargins().isNull())
                if (const QScreen* screen = native->screen())
                    mWindow.setGeometry(screen->availableGeometry());
            mWindow.activateWindow();
            deleteLater();
        }
        return false;
    }

private:
    QWidget& mWindow;
};

} // namespace

void ShowMaximized(QWidget& window)
{
    window.winId(); // the native window, to be watched from its first showing
    if (QWindow* native = window.windowHandle())
        native->installEventFilter(new FirstShowing(window));
    window.showMaximized();
}
