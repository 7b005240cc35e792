// The program asked to end by the system: a logout or `kill` (SIGTERM), Ctrl+C
// in its terminal (SIGINT) or the terminal closed (SIGHUP). It ends as Quit
// ends it, and the page it showed, an entry in plain text, goes with the
// folder that held it.
// Asked again while a long query holds it, it ends at once, and the folder
// goes all the same.
//
// The program runs in a process of its own, this test program started again
// with "--program": the sample directory, its real window, a page shown.
#include "support/FakeClock.h"
#include "support/RecordingDialogs.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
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
#include <unistd.h>

namespace {

const char kProgram[] = "--program";
const char kReady[] = "page shown";
const char kSearch[] = "search";
const char kHeld[] = "held";

// The program as its main() runs it, driven as a user would: the entries
// listed, the first one clicked, and with "search" the search window left
// open. Then it says so on its output and waits for whatever comes; with
// "held" it runs a query that takes as long as a query may, 30 seconds,
// holding the event loop, as a search of a directory too large for it does.
int runProgram(int argc, char** argv, const QByteArray& mode)
{
    FolderItem::OverrideBundleResourceFolder(FolderItem(QStringLiteral(VANTORRA_DISC_DIR "/Vantorra.app/Contents/Resources")));
    HTMLViewer::PrepareWebEngine();
    RecordingDialogs dialogs;
    FakeClock clock; // no splash hold
    QTimer user;
    const int exitCode = RunProgram(argc, argv, dialogs, [&](WindowServices& services) {
        wnd_Main& window = wnd_Main::Instance(services);
        user.callOnTimeout([&window, &user, mode] {
            if (!window.isVisible())
                return;
            user.stop();
            MenuBar1::Instance().Item(QStringLiteral("ViewShowAllEntries"))->trigger();
            AdjustableDataGrid& grid = window.DataGrid1();
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
            const auto ready = [] {
                std::printf("%s\n", kReady);
                std::fflush(stdout);
            };
            if (mode == kHeld) {
                ready();
                App::Get().Database()->SqlSelect(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n"));
                return;
            }
            if (mode != kSearch)
                return ready();
            QTimer::singleShot(0, ready); // runs inside the search window's own loop
            MenuBar1::Instance().Item(QStringLiteral("FindSearchDirectory"))->trigger();
        });
        user.start(10);
        return std::unique_ptr<DefaultView>(&window);
    });
    for (const QString& message : std::as_const(dialogs.messages))
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    return exitCode;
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
        QTest::newRow("Ctrl+C twice while a query runs") << int(SIGINT) << true << QByteArray(kHeld) << 2;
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
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Started as from a terminal: a job of its own, the signals at their
        // default action and none blocked, whatever this test inherited.
        program.setChildProcessModifier([] {
            ::setpgid(0, 0);
            for (const int each : {SIGTERM, SIGINT, SIGHUP})
                std::signal(each, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
        });
        QStringList arguments{QString::fromLatin1(kProgram)};
        if (!mode.isEmpty())
            arguments << QString::fromLatin1(mode);
        program.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(program.waitForStarted());
        const auto stopped = qScopeGuard([&program] {
            if (program.state() != QProcess::NotRunning) {
                ::kill(-pid_t(program.processId()), SIGKILL);
                program.waitForFinished();
            }
        });
        while (!program.canReadLine())
            QVERIFY2(program.waitForReadyRead(60000), "the program showed no page");
        QCOMPARE(program.readLine().trimmed(), QByteArray(kReady));

        // The page is there, in the run's own folder.
        const QStringList runFolders = entries(folder);
        QCOMPARE(runFolders.size(), 1);
        const QDir runFolder(folder.filePath(runFolders.first()));
        QCOMPARE(entries(runFolder), QStringList{QStringLiteral("vt.dat")});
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
        const bool held = mode == kHeld;
        if (held)
            QVERIFY2(sinceAsked.elapsed() < 20000, "the program waited for the query");
        if (!held) {
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
        } else {
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        }
        QCOMPARE(entries(folder), QStringList());
    }
};

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], kProgram) == 0) {
        int programArgc = 1;
        return runProgram(programArgc, argv, argc >= 3 ? QByteArray(argv[2]) : QByteArray());
    }
    QCoreApplication app(argc, argv);
    TestStopSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stopsignals.moc"
