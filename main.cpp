#include "app/Startup.h"
#include "ui/main/HTMLViewer.h"
#include "ui/main/wnd_Main.h"

int main(int argc, char** argv)
{
    HTMLViewer::PrepareWebEngine();
    return RunProgram(argc, argv, [] { return &wnd_Main::Instance(); });
}
