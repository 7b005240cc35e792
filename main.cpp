#include "app/Startup.h"
#include "ui/main/wnd_Main.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [] { return &wnd_Main::Instance(); });
}
