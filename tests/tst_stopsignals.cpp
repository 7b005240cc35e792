// The program asked to end by the system: a logout or `kill` (SIGTERM), Ctrl+C
// in its terminal (SIGINT) or the terminal closed (SIGHUP). It ends as Quit
// ends it, and the page it showed, an entry in plain text, goes with the
// folder that held it.
// Asked again while a long query holds it, it ends at once, and the folder
// goes all the same; asked once, it ends by itself a while later.
//
// The program runs in a process of its own, this test program started again
// with "--program": the sample directory, its real window, a page shown.
#include "support/FakeClock.h"
#include "support/RecordingDialogs.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "platform/StopSignals.h"
#include "ui/main/AdjustableDataGrid.h"
#include "ui/main/HTMLViewer.h"
#include "ui/main/wnd_Main.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

const char kProgram[] = "--program";
const char kReady[] = "page shown";
const char kSearch[] = "search";
const char kHeld[] = "held";
// Held, and the program's own end after a stop put off past the query's
// end: only a second signal can end it before the query does.
const char kHeldLong[] = "held long";
// Not the program: the stop signals' handling alone, with the alarm of the
// program's own end left to a thread that keeps the stop signals blocked.
const char kAlarmElsewhere[] = "--alarm-elsewhere";

// The program as its main() runs it, driven as a user would: the entries
// listed, and once the first entry's page is shown, that entry clicked, and
// with "search" the search window left open. Then it says so on its output
// and waits for whatever comes; with "held" it runs a query that takes as
// long as a query may, 30 seconds, holding the event loop, as a search of a
// directory too large for it does.
int runProgram(int argc, char** argv, const QByteArray& mode)
{
    FolderItem::OverrideBundleResourceFolder(FolderItem(QStringLiteral(VANTORRA_DISC_DIR "/Vantorra.app/Contents/Resources")));
    HTMLViewer::PrepareWebEngine();
    if (mode == kHeldLong)
        platform::StopSignals::SetGraceSeconds(3600);
    RecordingDialogs dialogs;
    FakeClock clock; // no splash hold
    QTimer user;
    const int exitCode = RunProgram(argc, argv, dialogs, [&](WindowServices& services) {
        wnd_Main& window = wnd_Main::Instance(services);
        // Listing the entries shows the first one's page a moment later. The
        // click comes once that page is shown: its own page is then the last
        // the program writes, and none is written again while the signals
        // come.
        const auto click = [&window, mode] {
            AdjustableDataGrid& grid = window.DataGrid1();
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
            const auto ready = [] {
                std::printf("%s\n", kReady);
                std::fflush(stdout);
            };
            if (mode == kHeld || mode == kHeldLong) {
                ready();
                App::Get().Database()->SqlSelect(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n"));
                return;
            }
            if (mode != kSearch)
                return ready();
            QTimer::singleShot(0, ready); // runs inside the search window's own loop
            MenuBar1::Instance().Item(QStringLiteral("FindSearchDirectory"))->trigger();
        };
        QObject::connect(&window.WebkitMBS1(), &HTMLViewer::DocumentComplete, &window,
                         [&window, click, clicked = false](HTMLViewer&, const QString& url) mutable {
                             if (clicked || !url.endsWith(QLatin1String("/vt.dat")))
                                 return;
                             clicked = true;
                             QTimer::singleShot(0, &window, click); // as the user does, once the view is done
                         });
        user.callOnTimeout([&window, &user] {
            if (!window.isVisible())
                return;
            user.stop();
            MenuBar1::Instance().Item(QStringLiteral("ViewShowAllEntries"))->trigger();
        });
        user.start(10);
        return std::unique_ptr<DefaultView>(&window);
    });
    for (const QString& message : std::as_const(dialogs.messages))
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    return exitCode;
}

// The stop signals' handling in a process of its own threads: a thread that
// keeps the stop signals blocked, as a library's may, and the main thread,
// which leaves the alarm to others. The alarm that ends the program after a
// stop then reaches that thread; the stop it ends the program by must still
// end the whole process. The event loop runs, and nothing quits it.
int runAlarmElsewhere(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::StopSignals::SetGraceSeconds(1);
    platform::StopSignals stops;
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int each : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stopSignals, each);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread([] {
        for (;;)
            ::pause();
    }).detach();
    pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
    pthread_sigmask(SIG_BLOCK, &alarmOnly, nullptr);
    std::printf("%s\n", kReady);
    std::fflush(stdout);
    return app.exec();
}

// The program started again from this test program, as from a terminal: a
// job of its own, the signals at their default action and none blocked,
// whatever this test inherited.
void startAsFromATerminal(QProcess& program, const QStringList& arguments)
{
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setChildProcessModifier([] {
        ::setpgid(0, 0);
        for (const int each : {SIGTERM, SIGINT, SIGHUP})
            std::signal(each, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    program.start(QCoreApplication::applicationFilePath(), arguments);
}

// Ends what is left of a program started as from a terminal, its process
// group and all, when the test is done with it, passed or failed.
struct EndedWithTheTest {
    ~EndedWithTheTest()
    {
        if (program.state() != QProcess::NotRunning) {
            ::kill(-pid_t(program.processId()), SIGKILL);
            program.waitForFinished();
        }
    }
    QProcess& program;
};

// Whether the program's first line says that it is ready, waited for.
bool saysReady(QProcess& program)
{
    while (!program.canReadLine())
        if (!program.waitForReadyRead(60000))
            return false;
    return program.readLine().trimmed() == QByteArray(kReady);
}

} // namespace

class TestStopSignals : public QObject {
    Q_OBJECT

private slots:
    void theProgramEndsAsOnQuit_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("toGroup"); // as a terminal sends it: to every process of the job
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("times");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false << QByteArray() << 1;
        QTest::newRow("SIGINT from the terminal") << int(SIGINT) << true << QByteArray() << 1;
        QTest::newRow("SIGHUP from the terminal") << int(SIGHUP) << true << QByteArray() << 1;
        QTest::newRow("SIGTERM with the search window open") << int(SIGTERM) << false << QByteArray(kSearch) << 1;
        // The second ends it at once, by the signal's own action, where the
        // first would wait for the query to end.
        // The program's own end after the first is put off past the query's
        // end, so that nothing else ends it by the signal in time.
        QTest::newRow("Ctrl+C twice while a query runs") << int(SIGINT) << true << QByteArray(kHeldLong) << 2;
        // A logout's one SIGTERM, its SIGKILL to follow: the program ends by
        // itself well before the query would end.
        QTest::newRow("SIGTERM once while a query runs") << int(SIGTERM) << false << QByteArray(kHeld) << 1;
    }
    void theProgramEndsAsOnQuit()
    {
        QFETCH(int, signal);
        QFETCH(bool, toGroup);
        QFETCH(QByteArray, mode);
        QFETCH(int, times);
        QTemporaryDir temporary;
        QTemporaryDir runtime; // a desktop session's, kept apart from the temporary folder
        const QDir folder(temporary.path());
        const auto entries = [](const QDir& dir) { return dir.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden); };

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        program.setProcessEnvironment(environment);
        QStringList arguments{QString::fromLatin1(kProgram)};
        if (!mode.isEmpty())
            arguments << QString::fromLatin1(mode);
        startAsFromATerminal(program, arguments);
        QVERIFY(program.waitForStarted());
        const EndedWithTheTest stopped{program};
        QVERIFY2(saysReady(program), "the program showed no page");

        // The page is there, in the run's own folder, and nothing else. A
        // page is written under a name of its own and then renamed into
        // place: one written again as the folder is looked at would show
        // for a moment beside it.
        const QStringList runFolders = entries(folder);
        QCOMPARE(runFolders.size(), 1);
        const QDir runFolder(folder.filePath(runFolders.first()));
        QTRY_COMPARE_WITH_TIMEOUT(entries(runFolder), QStringList{QStringLiteral("vt.dat")}, 30000);
        QVERIFY(QFileInfo(runFolder.filePath(QStringLiteral("vt.dat"))).size() > 0);

        const pid_t pid = pid_t(program.processId());
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        for (int time = 0; time < times; ++time) {
            // A second press comes a moment after the first, as a user's
            // does: two of a kind that reach the program together count as
            // one.
            if (time > 0)
                QTest::qWait(500);
            QCOMPARE(::kill(toGroup ? -pid : pid, signal), 0);
        }
        QVERIFY2(program.waitForFinished(60000), "the program did not end");
        if (mode == kHeld || mode == kHeldLong) {
            // Ended by the signal itself, not by Quit once the query ended.
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);
            QCOMPARE(program.exitCode(), signal);
            QVERIFY2(sinceAsked.elapsed() < 20000, "the program waited for the query");
        } else {
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
        }
        QCOMPARE(entries(folder), QStringList());
    }

    // The alarm that ends the program after a stop may reach any thread, one
    // that keeps the stop signals blocked included: the program ends all the
    // same, by the stop signal.
    void theProgramEndsWhicheverThreadTakesTheAlarm()
    {
        QProcess program;
        startAsFromATerminal(program, {QString::fromLatin1(kAlarmElsewhere)});
        QVERIFY(program.waitForStarted());
        const EndedWithTheTest stopped{program};
        QVERIFY2(saysReady(program), "the stop signals' handling did not start");
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY2(program.waitForFinished(30000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.exitCode(), int(SIGTERM));
    }
};

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], kAlarmElsewhere) == 0) {
        int programArgc = 1;
        return runAlarmElsewhere(programArgc, argv);
    }
    if (argc >= 2 && qstrcmp(argv[1], kProgram) == 0) {
        int programArgc = 1;
        return runProgram(programArgc, argv, argc >= 3 ? QByteArray(argv[2]) : QByteArray());
    }
    QCoreApplication app(argc, argv);
    TestStopSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stopsignals.moc"
