#pragma once

#include <QString>
#include <functional>

// What the application core and the renderer need of the main window. The
// main window itself lives above the core; at start-up the program tells the
// core how to make it.
class MainWindowServices {
public:
    virtual ~MainWindowServices();

    // The rendered sections of the detail page last built, for printing.
    QString PrintString;

    // The window's own open handler; runs once the application's start
    // sequence has finished.
    virtual void Event_Open() {}

    // The one main window; made on the first request.
    static MainWindowServices& Instance();
    static bool Exists();
    // How the main window is made; without a factory a window-less stand-in
    // serves (tools and tests that render pages).
    static void SetFactory(std::function<MainWindowServices*()> factory);
    // Forgets the window (which its owner deletes).
    static void Release();

protected:
    MainWindowServices();
};
