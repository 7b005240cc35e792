#pragma once

#include "DefaultView.h"

#include <functional>
#include <memory>

class App;
class WindowServices;
namespace platform {
class Dialogs;
}

// Makes the program's default window, given what it uses of the application.
using MakeDefaultView = std::function<std::unique_ptr<DefaultView>(WindowServices& services)>;

// The program from start to end: file types, the application object with its
// menu bar, every dialog shown through `dialogs`, the default window, then
// the event loop, in which the application's start sequence runs to its end
// before the default window opens. SIGTERM, SIGINT and SIGHUP end it as Quit
// does. Returns the exit code.
int RunProgram(int& argc, char** argv, platform::Dialogs& dialogs, const MakeDefaultView& makeDefaultView);

// The part of RunProgram after the application object exists: the default
// window, then the event loop. The window is gone when it returns. Returns
// the exit code.
int RunEventLoop(App& app, const MakeDefaultView& makeDefaultView);
