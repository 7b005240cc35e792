#include "Startup.h"

#include "App.h"
#include "Cursors.h"
#include "FileTypes.h"
#include "MenuBar1.h"
#include "Pictures.h"
#include "platform/Dialogs.h"
#include "platform/StopSignals.h"

#include <QTimer>

int RunProgram(int& argc, char** argv, platform::Dialogs& dialogs, const MakeDefaultView& makeDefaultView)
{
    FileTypes::_InitFileTypes();
    App app(argc, argv);
    platform::Dialogs::install(&dialogs);
    MenuBar1::Instance();
    // Asked to end by the system, the program ends as Quit ends it: its
    // windows close, and the page folder goes with them.
    platform::StopSignals stops;
    QObject::connect(&stops, &platform::StopSignals::stopAsked, &app, [&app] { app.Quit(0); });
    const int exitCode = RunEventLoop(app, makeDefaultView);

    // The finaliser: cursors first, then the file type and the menu bar.
    Cursors::Release();
    FileTypes::pText.reset();
    MenuBar1::Release();
    Pictures::Release();
    platform::Dialogs::install(nullptr);
    return exitCode;
}

int RunEventLoop(App& app, const MakeDefaultView& makeDefaultView)
{
    int exitCode = 0;
    try {
        const std::unique_ptr<DefaultView> view = makeDefaultView(app);
        // The application's start sequence and then the window's open
        // handler, in this order, as the first work of the event loop.
        QTimer::singleShot(0, &app, [&app, &view] {
            app.Event_Open();
            if (!app.Quitting())
                view->Event_Open();
        });
        exitCode = app.exec();
    } catch (const std::exception& error) {
        app.Event_UnhandledException(&error);
        exitCode = 0;
    }
    return exitCode;
}
