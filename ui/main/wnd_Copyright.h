#pragma once

#include <QDialog>

class wnd_Copyright : public QDialog {
    Q_OBJECT

public:
    static wnd_Copyright& Instance()
    {
        auto* window = new wnd_Copyright;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return *window;
    }
    void ShowModal() { exec(); }
};
