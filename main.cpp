/*
 * Prepares the web engine first, then hands RunProgram a WidgetDialogs and a callback that yields
 * the main window as the default view.
 */
#include "app/Startup.h"
#include "ui/main/HTMLViewer.h"
#include "ui/dialogs/WidgetDialogs.h"
#include "ui/main/wnd_Main.h"

int main(int argc, char** argv)
{
    HTMLViewer::PrepareWebEngine();
    WidgetDialogs dialogs;
    return RunProgram(argc, argv, dialogs, [](WindowServices& services) {
        return std::unique_ptr<DefaultView>(&wnd_Main::Instance(services));
    });
}
