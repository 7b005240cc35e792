#pragma once

#include <QDialog>

class wnd_About : public QDialog {
    Q_OBJECT

public:
    static wnd_About& Instance()
    {
        auto* window = new wnd_About;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return *window;
    }
    void ShowModal() { exec(); }
};
