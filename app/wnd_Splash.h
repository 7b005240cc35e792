#pragma once

#include <QWidget>

// The window shown while the program starts: the splash picture in a plain
// box, with nothing to press.
class wnd_Splash : public QWidget {
    Q_OBJECT

public:
    // The open splash window, or a new one.
    static wnd_Splash& Instance();
    static bool IsOpen();

    void Layout();
    void CreateControls();
    // Paints the window at once, before the start-up work continues.
    void Refresh(bool eraseBackground);
    void Close();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    wnd_Splash();
    ~wnd_Splash() override;
};
