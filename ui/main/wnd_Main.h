#pragma once

#include "app/MainWindowServices.h"

#include <QMainWindow>

// The main window: the program's menu bar over the directory's views.
class wnd_Main : public QMainWindow, public MainWindowServices {
    Q_OBJECT

public:
    wnd_Main();
    ~wnd_Main() override;

    // The one main window, made on the first request.
    static wnd_Main& Instance();

    void Event_Open() override;

private:
    static inline wnd_Main* sInstance = nullptr;
};
