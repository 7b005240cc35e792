// The program's start: the start sequence behind the splash window, its hold,
// its failures, and the main window opening only after it.
#include "support/AppTestMain.h"
#include "support/FakeClock.h"
#include "support/RecordingDialogs.h"

#include "app/Startup.h"
#include "app/wnd_Splash.h"
#include "engine/DatabaseEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kUnexpected = QStringLiteral(
    "Vantorra has encountered an unexpected error condition and cannot continue.  Please note what you were doing "
    "when this error occurred and contact Vantorra technical support.");

// Stands in for the main window: notes what the application held when its
// open handler ran, then ends the event loop.
class ProbeWindow final : public MainWindowServices {
public:
    void Event_Open() override
    {
        opened = true;
        App& app = App::Get();
        databaseWasOpen = app.mDatabase && app.mDatabase->IsOpen();
        splashWasOpen = wnd_Splash::IsOpen();
        defaultSort = app.mDefaultSort;
        QCoreApplication::exit(0);
    }
    static inline bool opened = false;
    static inline bool databaseWasOpen = false;
    static inline bool splashWasOpen = true;
    static inline QString defaultSort;
};

MainWindowServices* makeProbe()
{
    ProbeWindow::opened = false;
    return new ProbeWindow;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;
    App& app = App::Get();

    void resetApp()
    {
        if (MainWindowServices::Exists())
            delete &MainWindowServices::Instance();
        app.mDatabase.reset();
        app.AppFish.reset();
        app.mDefaultSort.clear();
    }

private slots:
    void cleanup()
    {
        resetApp();
        FolderItem::OverrideBundleResourceFolder(FolderItem());
    }

    void missingSettingsFileEndsTheProgram()
    {
        // A resources folder with no vt.ini anywhere above it: the search
        // reaches the top of the volume.
        const QString resources = mDir.filePath(QStringLiteral("Vantorra.app/Contents/Resources"));
        QDir().mkpath(resources);
        FolderItem::OverrideBundleResourceFolder(FolderItem(resources));
        RecordingDialogs dialogs;
        FakeClock clock;
        QCOMPARE(RunEventLoop(app, makeProbe), 0);
        QCOMPARE(dialogs.messages, QStringList{kUnexpected});
        QVERIFY(!ProbeWindow::opened);
        QVERIFY(!app.mDatabase);
    }

    void missingDatabaseEndsTheProgram()
    {
        const QString resources = mDir.filePath(QStringLiteral("Vantorra.app/Contents/Resources"));
        QDir().mkpath(resources);
        QFile ini(mDir.filePath(QStringLiteral("vt.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("DatabaseFolder=Data\rDatabaseFile=gone.vdb\rMediaFolder=Media\r");
        ini.close();
        FolderItem::OverrideBundleResourceFolder(FolderItem(resources));
        RecordingDialogs dialogs;
        FakeClock clock;
        QCOMPARE(RunEventLoop(app, makeProbe), 0);
        QCOMPARE(dialogs.messages,
                 QStringList{QStringLiteral("Error opening database.  Error #14 : unable to open database file")});
        QVERIFY(!ProbeWindow::opened);
        QVERIFY(clock.waits.isEmpty());
    }
};

VT_APP_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
