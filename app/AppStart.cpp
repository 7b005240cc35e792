// The start sequence: everything the run needs, brought up behind the splash
// window before the main window opens.
#include "App.h"

#include "engine/DatabaseEngine.h"
#include "platform/Clock.h"
#include "wnd_Splash.h"

namespace {

// The splash stays up at least this long, counted from the start.
constexpr double kSplashMicroseconds = 3000000.0;
constexpr double kSplashStepSeconds = 0.5;

} // namespace

void App::Event_Open()
{
    const double started = platform::Microseconds();
    {
        wnd_Splash& splash = wnd_Splash::Instance();
        splash.show();
        splash.Refresh(true);
    }

    mResourceFolder = FolderItem::BundleResourceFolder();
    mSettings.clear();
    ShowDebugMsg(QStringLiteral("Reading the settings"));
    LoadSettings();

    InitValentina();
    if (DatabaseEngine::CacheSize() == 0)
        ReportError(QStringLiteral("Database initialization failure!"));
    // Without its directory the program cannot go on: it is quitting.
    if (!OpenDatabase())
        return;

    AppFish = std::make_shared<Blowfish>();
    AppFish->Key(MemoryBlock::FromString(GetCryptKey()));

    mDefaultSort = GetDefaultSortString();
    mFootnotes = GetFootnotes();
    mNoRecordsFound = GetNoRecordsFoundString();
    ShowDebugMsg(QStringLiteral("Start-up done"));

    double now;
    do {
        platform::Delay(kSplashStepSeconds);
        now = platform::Microseconds();
    } while (now - started < kSplashMicroseconds);
    // The waits ran the event loop: whatever happened meanwhile, the splash
    // is asked for again rather than trusted to be there still.
    if (wnd_Splash::IsOpen())
        wnd_Splash::Instance().Close();
}
