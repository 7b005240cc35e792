#include "ShowMaximized.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Waits for the window's first showing on screen; by then a window manager
// has put its frame around it, or none will.
class FillScreenWhenUnframed final : public QObject {
public:
    explicit FillScreenWhenUnframed(QWidget& window) : QObject(&window), mWindow(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWindow* native = mWindow.windowHandle();
        if (watched == native && event->type() == QEvent::Expose && native->isExposed()) {
            native->removeEventFilter(this);
            if (native->frameMargins().isNull())
                if (const QScreen* screen = native->screen())
                    mWindow.setGeometry(screen->availableGeometry());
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
        native->installEventFilter(new FillScreenWhenUnframed(window));
    window.showMaximized();
}
