#include "Startup.h"

#include "App.h"
#include "Cursors.h"
#include "FileTypes.h"
#include "MenuBar1.h"
#include "Pictures.h"
#include "WidgetDialogs.h"

#include <QTimer>

int RunProgram(int& argc, char** argv, std::function<MainWindowServices*()> makeMainWindow)
{
    FileTypes::_InitFileTypes();
    App app(argc, argv);
    WidgetDialogs dialogs;
    platform::Dialogs::install(&dialogs);
    MenuBar1::Instance();
    const int exitCode = RunEventLoop(app, std::move(makeMainWindow));

    // The finaliser: cursors first, then the file type and the menu bar.
    Cursors::Release();
    FileTypes::pText.reset();
    if (MainWindowServices::Exists())
        delete &MainWindowServices::Instance();
    MenuBar1::Release();
    Pictures::Release();
    platform::Dialogs::install(nullptr);
    return exitCode;
}

int RunEventLoop(App& app, std::function<MainWindowServices*()> makeMainWindow)
{
    MainWindowServices::SetFactory(std::move(makeMainWindow));
    int exitCode = 0;
    try {
        MainWindowServices::Instance();
        // The application's start sequence and then the main window's open
        // handler, in this order, as the first work of the event loop.
        QTimer::singleShot(0, &app, [&app] {
            app.Event_Open();
            if (!app.Quitting())
                MainWindowServices::Instance().Event_Open();
        });
        exitCode = app.exec();
    } catch (const std::exception& error) {
        app.Event_UnhandledException(&error);
        exitCode = 0;
    }
    return exitCode;
}
