#pragma once

#include "MainWindowServices.h"

#include <functional>

// The program from start to end: file types, the application object with its
// menu bar, the main window object, then the event loop, in which the
// application's start sequence runs to its end before the main window opens.
// Returns the exit code.
int RunProgram(int& argc, char** argv, std::function<MainWindowServices*()> makeMainWindow);

class App;
// The part of RunProgram after the application object exists: the main
// window object, then the event loop. Returns the exit code.
int RunEventLoop(App& app, std::function<MainWindowServices*()> makeMainWindow);
