#pragma once

#include "services/WindowServices.h"
#include "ui/dialogs/RunModal.h"

#include <QApplication>
#include <QDialog>
#include <QFont>

// A small fixed-size window with a close box that a menu command shows
// modally: the About and copyright windows. There is at most one window of
// each kind; Instance() hands out the open one or makes a new one, and
// closing a window destroys it, so the next request starts afresh.
//
// Each is a dialog of the window it is shown over: it stays above that
// window and cannot be minimised away from it, and Escape closes it, as it
// closes any dialog; without a window manager drawing a close box, Escape is
// the user's way out.
template <typename Window>
class ModalWindow : public QDialog {
public:
    // The open window of this kind, or a new one shown over `parent`, with
    // what it uses of the application from `services`.
    static Window& Instance(WindowServices& services, QWidget* parent = nullptr)
    {
        if (!sOpen)
            sOpen = new Window(services, parent);
        return static_cast<Window&>(*sOpen);
    }

    // Shows the window modally and returns once it has been closed; by then
    // the window no longer exists.
    void ShowModal() { RunModal(*this); }

protected:
    ModalWindow(WindowServices& services, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          mServices(services)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        // A closed window is gone for the accessor at once, even before the
        // event loop gets round to deleting it.
        connect(this, &QDialog::finished, this, [this] { forget(); });
    }

    ~ModalWindow() override { forget(); }

    WindowServices& mServices;

    // The system font at `size` pixels: the controls stand at fixed pixel
    // places, and text measured in points would outgrow them on most
    // screens.
    static QFont systemFont(int size)
    {
        QFont font = QApplication::font();
        font.setPixelSize(size);
        return font;
    }

private:
    void forget()
    {
        if (sOpen == this)
            sOpen = nullptr;
    }

    static inline ModalWindow* sOpen = nullptr;
};
