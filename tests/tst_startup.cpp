// The program's start: the start sequence behind the splash window, its hold,
// its failures, and the main window opening only after it.
#include "support/AppTestAccess.h"
#include "support/AppTestMain.h"
#include "support/FakeClock.h"
#include "support/FileKinds.h"
#include "support/RecordingDialogs.h"
#include "support/SqlFixture.h"

#include "app/Startup.h"
#include "ui/dialogs/WidgetDialogs.h"
#include "app/wnd_Splash.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "tools/DirectoryBuilder.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QTemporaryDir>

namespace {

// Answers each message box the program shows with Return, as a user does,
// and keeps the text it showed.
struct BoxAnswerer {
    QStringList shown;
    QTimer timer;

    BoxAnswerer()
    {
        timer.callOnTimeout([this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            shown << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start(5);
    }
};

const QString kUnexpected = QStringLiteral(
    "Vantorra has encountered an unexpected error condition and cannot continue.  Please note what you were doing "
    "when this error occurred and contact Vantorra technical support.");

// Stands in for the main window: notes what the application held when its
// open handler ran, then ends the event loop.
class ProbeWindow final : public DefaultView {
public:
    explicit ProbeWindow(WindowServices& services) : mServices(services) {}

    void Event_Open() override
    {
        opened = true;
        databaseWasOpen = mServices.Database() && mServices.Database()->IsOpen();
        splashWasOpen = wnd_Splash::IsOpen();
        defaultSort = mServices.DefaultSort();
        cacheSize = DatabaseEngine::CacheSize();
        QCoreApplication::exit(0);
    }
    static inline bool opened = false;
    static inline bool databaseWasOpen = false;
    static inline bool splashWasOpen = true;
    static inline QString defaultSort;
    static inline qint64 cacheSize = 0;

private:
    WindowServices& mServices;
};

std::unique_ptr<DefaultView> makeProbe(WindowServices& services)
{
    ProbeWindow::opened = false;
    return std::make_unique<ProbeWindow>(services);
}

// A small directory written by the directory builder.
directory::DirectoryContent smallDirectory()
{
    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Start-up directory");
    content.footnote = QStringLiteral("Listed with the members\u2019 consent.");
    content.defaultSort1 = QStringLiteral("Last Name");
    content.defaultSort2 = QStringLiteral("First Name");
    content.noRecordsFound = QStringLiteral("No member matches.");
    directory::BuildTable data;
    data.name = QStringLiteral("DATA");
    data.keys = {1, 2};
    data.columns = {{QStringLiteral("Last Name"), true, {QStringLiteral("M\u00fcller"), QStringLiteral("Ortega")}},
                    {QStringLiteral("First Name"), true, {QStringLiteral("Ana"), QStringLiteral("Jos\u00e9")}}};
    content.tables.push_back(data);
    return content;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;
    App& app = App::Get();
    AppTestAccess::State state = AppTestAccess::Of(app);

    void resetApp()
    {
        AppTestAccess::ForgetQuitting(app);
        state.mDatabase.reset();
        state.AppFish.reset();
        state.mDefaultSort.clear();
    }

private slots:
    void init()
    {
        QDir(mDir.path()).removeRecursively();
        QDir().mkpath(mDir.path());
    }

    void cleanup()
    {
        resetApp();
        FolderItem::OverrideBundleResourceFolder(FolderItem());
    }

    // A disc laid out as the program expects: the settings beside the
    // application bundle, the directory in Data/.
    QString makeDisc(const QByteArray& settings = "DatabaseFolder=Data\rDatabaseFile=start.vdb\rMediaFolder=Media\r")
    {
        const QString resources = mDir.filePath(QStringLiteral("Vantorra.app/Contents/Resources"));
        QDir().mkpath(resources);
        QFile ini(mDir.filePath(QStringLiteral("vt.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(settings);
        ini.close();
        directory::DirectoryBuilder::Build(smallDirectory(), mDir.filePath(QStringLiteral("Data/start.vdb")));
        FolderItem::OverrideBundleResourceFolder(FolderItem(resources));
        return resources;
    }

    void startSequence_data()
    {
        QTest::addColumn<double>("workSeconds");
        QTest::addColumn<int>("waits");
        QTest::newRow("one second of work") << 1.0 << 4;   // 1.5, 2.0, 2.5, 3.0
        QTest::newRow("five seconds of work") << 5.0 << 1; // at least one wait
        QTest::newRow("no time at all") << 0.0 << 6;
    }
    void startSequence()
    {
        QFETCH(double, workSeconds);
        QFETCH(int, waits);
        makeDisc();
        RecordingDialogs dialogs;
        FakeClock clock;
        clock.workAfterFirstReading = workSeconds;
        QCOMPARE(RunEventLoop(app, makeProbe), 0);

        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(clock.waits, QList<double>(waits, 0.5));
        // The main window opened after the whole sequence, on a ready application.
        QVERIFY(ProbeWindow::opened);
        QVERIFY(ProbeWindow::databaseWasOpen);
        QVERIFY(!ProbeWindow::splashWasOpen);
        QCOMPARE(ProbeWindow::defaultSort, QStringLiteral("[Data].[_ILast|Name], [Data].[_IFirst|Name]"));
        QCOMPARE(state.mResourceFolder, FolderItem(mDir.path()));
        QCOMPARE(state.mMediaFolder, FolderItem(mDir.filePath(QStringLiteral("Media"))));
        QCOMPARE(state.mFootnotes, QStringLiteral("Listed with the members\u2019 consent."));
        QCOMPARE(state.mNoRecordsFound, QStringLiteral("No member matches."));
        QCOMPARE(ProbeWindow::cacheSize, 3145728);
        // Quitting closed the directory and shut the engine down.
        QVERIFY(!state.mDatabase->IsOpen());
        QCOMPARE(DatabaseEngine::CacheSize(), 0);

        // AppFish deciphers what the directory stores.
        state.mDatabase->Open(FolderItem(mDir.filePath(QStringLiteral("Data/start.vdb"))));
        VCursorPtr first = state.mDatabase->SqlSelect(QStringLiteral("SELECT * FROM [data] ORDER BY ") + state.mDefaultSort);
        QVERIFY(first);
        QString plain;
        state.AppFish->DecryptString(first->Field(QStringLiteral("Last|Name"))->GetString(), plain);
        QCOMPARE(plain, QStringLiteral("M\u00fcller"));
    }

    // A message may carry a value of the directory's, megabytes long: the box
    // shows its beginning, and the user can answer it at once.
    void aLongMessageShowsItsBeginning_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString wide = QStringLiteral("Unable to sort by ") + QString(3000000, u'x');
        QTest::newRow("one long line") << wide << wide.left(4000) + QChar(0x2026);
        const QString tall = QStringLiteral("Unable to sort by\n") + QStringLiteral("x\n").repeated(100000);
        // Forty lines: the first and 39 of the others.
        QTest::newRow("many lines") << tall
                                    << QStringLiteral("Unable to sort by\n") + QStringLiteral("x\n").repeated(38)
                                           + QStringLiteral("x") + QChar(0x2026);
    }
    void aLongMessageShowsItsBeginning()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        WidgetDialogs dialogs;
        BoxAnswerer answerer;
        dialogs.MsgBox(message);
        QCOMPARE(answerer.shown, QStringList{shown});
    }

    void missingOrEmptyDefaultSortIsReportedTwice_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::newRow("both empty") << "('DefaultSort1', ''), ('DefaultSort2', ''), ('Footnote', 'f')";
        QTest::newRow("both missing") << "('Footnote', 'f')";
        QTest::newRow("one of two missing") << "('DefaultSort1', 'Last Name'), ('Footnote', 'f')";
    }
    // With the real message boxes, answered with Return as the user would:
    // each message is shown, and the program goes on to open its window.
    void missingOrEmptyDefaultSortIsReportedTwice()
    {
        QFETCH(QString, rows);
        makeDisc();
        // A directory whose Application rows lack the default sort: the
        // builder never writes one, so it is made by hand.
        QVERIFY(writeSqlFixture(mDir.filePath(QStringLiteral("Data/start.vdb")),
                                QStringLiteral("CREATE TABLE Application (Key VARCHAR(20), Value VARCHAR(40));"
                                               "INSERT INTO Application VALUES %1;"
                                               "CREATE TABLE Blank (_IKEY INTEGER, [No|Records|Found] VARCHAR(10));")
                                    .arg(rows)));
        WidgetDialogs dialogs;
        platform::Dialogs::install(&dialogs);
        BoxAnswerer answerer;
        int lastWindowClosed = 0;
        const QMetaObject::Connection counting
            = connect(&app, &QGuiApplication::lastWindowClosed, this, [&lastWindowClosed] { ++lastWindowClosed; });
        FakeClock clock;
        clock.runsEventLoop = true;
        const int exitCode = RunEventLoop(app, makeProbe);
        disconnect(counting);
        platform::Dialogs::install(nullptr);

        QCOMPARE(exitCode, 0);
        const QString noSort = QStringLiteral("Unable to find default sort parameters for Vantorra.");
        QCOMPARE(answerer.shown, QStringList({noSort, noSort}));
        QCOMPARE(lastWindowClosed, 0);
        QVERIFY(ProbeWindow::opened);
        QVERIFY(!ProbeWindow::splashWasOpen);
        QCOMPARE(state.mNoRecordsFound, QString());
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
        QVERIFY(!state.mDatabase);
    }

    void databaseThatCannotBeOpenedEndsTheProgram_data()
    {
        QTest::addColumn<QString>("kind"); // what the settings name, as makeItem makes it, or "sql"
        QTest::addColumn<QByteArray>("content"); // the file's bytes, or for "sql" the statements that make it
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "none" << QByteArray()
                                 << "Error opening database.  Error #14 : unable to open database file";
        QTest::newRow("pipe") << "pipe" << QByteArray()
                              << "Error opening database.  Error #14 : unable to open database file";
        QTest::newRow("empty file") << "file" << QByteArray()
                                    << "Error opening database.  Error #26 : file is not a database";
        QTest::newRow("text file") << "file" << QByteArray("DatabaseFolder=Data\r")
                                   << "Error opening database.  Error #26 : file is not a database";
        // Anything but tables and indexes runs code of the file's own while
        // a statement reads, beyond the reach of the statement time limit.
        const QByteArray table = "CREATE TABLE DATA (_IKEY INTEGER, Name VARCHAR(20)); CREATE INDEX k ON DATA (_IKEY);";
        const QString refused = QStringLiteral(
            "Error opening database.  Error #26 : the file holds the %1; a directory holds only tables and indexes");
        QTest::newRow("a view") << "sql" << table + "CREATE VIEW Names AS SELECT Name FROM DATA"
                                << refused.arg(QStringLiteral("view Names"));
        QTest::newRow("a trigger") << "sql"
                                   << table + "CREATE TRIGGER Stamp AFTER INSERT ON DATA BEGIN SELECT 1; END"
                                   << refused.arg(QStringLiteral("trigger Stamp"));
        QTest::newRow("a full-text table") << "sql" << table + "CREATE VIRTUAL TABLE Notes USING fts4(body)"
                                           << refused.arg(QStringLiteral("virtual table Notes"));
        QTest::newRow("an r-tree") << "sql" << table + "create  virtual  table Places using rtree(id, x0, x1)"
                                   << refused.arg(QStringLiteral("virtual table Places"));
        // SQLite stores the statement as it tidied it; a file may hold any
        // spelling SQLite reads as the same statement.
        const QByteArray fullText = "CREATE TABLE Application (Key TEXT, Value TEXT);"
                                    "CREATE VIRTUAL TABLE DATA USING fts4(_IKEY, Name);"
                                    "PRAGMA writable_schema = ON;"
                                    "UPDATE sqlite_schema SET sql = '%1' WHERE name = 'DATA';";
        const std::pair<const char*, const char*> spellings[] = {{"two blanks", "CREATE  VIRTUAL TABLE"},
                                                                 {"a comment", "CREATE /**/VIRTUAL TABLE"},
                                                                 {"a line break", "CREATE\nVIRTUAL\tTABLE"}};
        for (const auto& [how, spelling] : spellings) {
            QTest::addRow("entries in a full-text table, written with %s", how)
                << "sql" << QString::fromUtf8(fullText).arg(QLatin1String(spelling) + " DATA USING fts4(_IKEY, Name)").toUtf8()
                << refused.arg(QStringLiteral("virtual table DATA"));
        }
        QTest::newRow("a column worked out when read")
            << "sql" << table + "CREATE TABLE Slow (a TEXT, b INTEGER GENERATED ALWAYS AS (instr(a, 'x')) VIRTUAL)"
            << refused.arg(QStringLiteral("generated column Slow.b"));
        QTest::newRow("a column worked out when written")
            << "sql" << table + "CREATE TABLE Kept (a TEXT, b AS (length(a)) STORED)"
            << refused.arg(QStringLiteral("generated column Kept.b"));
    }
    void databaseThatCannotBeOpenedEndsTheProgram()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString resources = mDir.filePath(QStringLiteral("Vantorra.app/Contents/Resources"));
        QDir().mkpath(resources);
        QDir().mkpath(mDir.filePath(QStringLiteral("Data")));
        QFile ini(mDir.filePath(QStringLiteral("vt.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("DatabaseFolder=Data\rDatabaseFile=gone.vdb\rMediaFolder=Media\r");
        ini.close();
        const QString database = mDir.filePath(QStringLiteral("Data/gone.vdb"));
        if (kind == QLatin1String("sql"))
            QVERIFY(writeSqlFixture(database, QString::fromUtf8(content)));
        else
            QVERIFY(makeItem(database, kind, content));
        FolderItem::OverrideBundleResourceFolder(FolderItem(resources));
        RecordingDialogs dialogs;
        FakeClock clock;
        QCOMPARE(RunEventLoop(app, makeProbe), 0);
        QCOMPARE(dialogs.messages, QStringList{message});
        QVERIFY(!ProbeWindow::opened);
        QVERIFY(clock.waits.isEmpty());
    }

    void foldersMustStayInsideTheDirectory_data()
    {
        // Links on the disc, each from its place in the disc folder to its
        // target; a target beginning with "../" leads out of the disc.
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("refused"); // the folder the settings name that leads out; empty when it opens
        QTest::addColumn<QString>("leadsTo"); // where it leads, from the disc folder; empty for nowhere
        QTest::newRow("plain folders") << QStringList() << QString() << QString();
        QTest::newRow("media linked to a folder of the disc") << QStringList{"Media", "Pictures"} << QString() << QString();
        QTest::newRow("media linked to a subfolder through two links")
            << QStringList{"Media", "Shortcut", "Shortcut", "Pictures/Portraits"} << QString() << QString();
        QTest::newRow("database folder linked to a folder of the disc")
            << QStringList{"Data", "Volumes/One"} << QString() << QString();
        QTest::newRow("media linked to the root folder") << QStringList{"Media", "/"} << "media folder Media" << "/";
        QTest::newRow("media linked to the folder above the disc") << QStringList{"Media", ".."} << "media folder Media" << "..";
        QTest::newRow("media linked to a folder beside the disc")
            << QStringList{"Media", "../outside"} << "media folder Media" << "../outside";
        QTest::newRow("media linked out through a folder of the disc")
            << QStringList{"Media", "Pictures/Up", "Pictures/Up", "../.."} << "media folder Media" << "..";
        QTest::newRow("media linked to nothing") << QStringList{"Media", "../missing"} << "media folder Media" << QString();
        QTest::newRow("database folder linked beside the disc")
            << QStringList{"Data", "../outside"} << "database folder Data" << "../outside";
        QTest::newRow("database file linked beside the disc")
            << QStringList{"Data/start.vdb", "../../outside/start.vdb"} << "database file Data/start.vdb"
            << "../outside/start.vdb";
        QTest::newRow("database file linked to a file of the disc")
            << QStringList{"Data/start.vdb", "../Volumes/One/start.vdb"} << QString() << QString();
    }
    // A disc's folders may be links, as a CD keeps them. Only those that stay
    // inside the disc are the directory's; one that leads out would make
    // every file where it leads the directory's own, to its pages' scripts.
    void foldersMustStayInsideTheDirectory()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, refused);
        QFETCH(QString, leadsTo);
        const QDir top(mDir.path());
        const QDir disc(top.filePath(QStringLiteral("disc")));
        for (const char* folder : {"disc/Vantorra.app/Contents/Resources", "disc/Pictures/Portraits", "disc/Volumes/One",
                                   "outside"})
            QVERIFY(top.mkpath(QLatin1String(folder)));
        QFile ini(disc.filePath(QStringLiteral("vt.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("DatabaseFolder=Data\rDatabaseFile=start.vdb\rMediaFolder=Media\r");
        ini.close();
        if (!links.contains(QStringLiteral("Data")))
            QVERIFY(disc.mkdir(QStringLiteral("Data")));
        for (qsizetype l = 0; l < links.size(); l += 2)
            QVERIFY(QFile::link(links[l + 1], disc.filePath(links[l])));
        // The directory is built where the settings' name leads.
        const QFileInfo database(disc.filePath(QStringLiteral("Data/start.vdb")));
        directory::DirectoryBuilder::Build(smallDirectory(),
                                           database.isSymLink() ? database.symLinkTarget() : database.filePath());
        FolderItem::OverrideBundleResourceFolder(FolderItem(disc.filePath(QStringLiteral("Vantorra.app/Contents/Resources"))));
        RecordingDialogs dialogs;
        FakeClock clock;
        QCOMPARE(RunEventLoop(app, makeProbe), 0);

        if (refused.isEmpty()) {
            QCOMPARE(dialogs.messages, QStringList());
            QVERIFY(ProbeWindow::opened);
            QVERIFY(ProbeWindow::databaseWasOpen);
            return;
        }
        // The folder as the settings name it; where it leads and the disc
        // folder as they are, links followed.
        const QString resolvedDisc = disc.canonicalPath();
        const QString folder = refused.section(u' ', 0, 1) + u' ' + disc.filePath(refused.section(u' ', 2));
        const QString target = leadsTo.isEmpty() ? QStringLiteral("nothing") : QDir::cleanPath(QDir(resolvedDisc).filePath(leadsTo));
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Error opening database.  Error #14 : the %1 leads to %2, "
                                                              "outside %3, the folder that holds vt.ini")
                                                   .arg(folder, target, resolvedDisc)});
        QVERIFY(!ProbeWindow::opened);
        QVERIFY(!state.mDatabase);
    }
};

VT_APP_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
