// The main window on a directory whose last names are millions of
// characters long (by default 40 entries of 13,000,000 characters, stored as
// 16,250,000 E-string characters: just under the longest value the program
// reads, 16 MiB stored): how long the window's thread is held by each thing a
// user does, from the start to the detail page. A held thread is a window
// that answers no ping and paints nothing; each figure is the longest single
// hold during the step, the step's own work or a later one in the event loop.
#include "Stopwatch.h"
#include "WindowDisc.h"

#include "app/App.h"
#include "support/TestServices.h"
#include "engine/DatabaseEngine.h"
#include "search/FindInCrypt.h"
#include "tools/DirectoryBuilder.h"
#include "ui/main/AdjustableDataGrid.h"
#include "ui/main/HTMLViewer.h"
#include "ui/main/wnd_Main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// The longest the event loop went without running a 10 ms timer, while it
// ran for `milliseconds` after `work`, and `work` itself.
template <typename Work>
double longestHold(Work&& work, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    work();
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return double(longest) / 1e3;
}

void report(const char* step, double seconds)
{
    std::printf("  %-52s %9.1f ms%s\n", step, seconds * 1e3, seconds > 1.0 ? "   (over a second)" : "");
}

void build(const QString& path, int entries, int characters)
{
    if (QFileInfo::exists(path))
        return;
    Stopwatch watch;
    directory::DirectoryContent content;
    content.appTitle = QString(characters, u'T');
    content.footnote = QStringLiteral("Invented entries for measuring.");
    content.defaultSort1 = QStringLiteral("Last Name");
    content.defaultSort2 = QStringLiteral("First Name");
    content.noRecordsFound = QStringLiteral("No entries found.");
    directory::BuildTable data{QStringLiteral("DATA"), true, {}, {}};
    directory::BuildColumn last{QStringLiteral("Last Name"), true, {}};
    directory::BuildColumn first{QStringLiteral("First Name"), true, {}};
    const QString tail(characters - 4, u'x');
    for (int i = 0; i < entries; ++i) {
        data.keys.push_back(i + 1);
        // Values that differ at their start, so that ranking them is quick.
        last.values << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + tail;
        first.values << QStringLiteral("First %1").arg(i);
    }
    data.columns = {last, first};
    content.tables = {data};
    content.searchFields = {
        {QStringLiteral("Last Name"), QStringLiteral("EDIT"), QStringLiteral("DATA"), QStringLiteral("Last Name"), {}}};
    directory::DirectoryBuilder::Build(content, path);
    std::printf("  built by the directory builder in %.1f s\n", watch.seconds());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int entries = argc > 1 ? atoi(argv[1]) : 40;
    const int characters = argc > 2 ? atoi(argv[2]) : 13000000;
    HTMLViewer::PrepareWebEngine();
    int appArgc = 1;
    App app(appArgc, argv);

    const QString path = QDir::temp().filePath(QStringLiteral("vantorra-bench-long-%1x%2.vdb").arg(entries).arg(characters));
    std::printf("Directory of %d entries whose last names are %d characters: %s\n", entries, characters, qPrintable(path));
    build(path, entries, characters);

    QTemporaryDir disc;
    TestServices services;
    prepareWindowDisc(disc,
                      "<html><head><meta charset=\"utf-8\"><title>Entry</title></head><BODY>"
                      "<UL><IF><TITLEBAR><DATA><[DATA].[Last Name]></DATA></TITLEBAR></IF>"
                      "<IF><DATA><p><[DATA].[First Name]></p></DATA></IF></UL></BODY></HTML>",
                      path, services);

    std::printf("\nLongest hold of the window's thread\n");
    wnd_Main* made = nullptr;
    report("start (window made, opened and shown)", longestHold([&] {
               made = &wnd_Main::Instance(services);
               made->Event_Open();
               made->showNormal();
               made->resize(1280, 800);
           }, 1500));
    wnd_Main& window = *made;
    AdjustableDataGrid& grid = window.DataGrid1();
    std::printf("    window title: %lld characters\n", qlonglong(window.windowTitle().size()));

    report("Show All", longestHold([&] { window._ViewShowAllEntries_Action(); }, 3000));
    std::printf("    %d rows; the first cell shows %lld characters\n", grid.Rows(),
                qlonglong(grid.Row(1).CellText(1).size()));
    report("scrolling to the last rows", longestHold([&] { grid.verticalScrollBar()->setValue(grid.Rows()); }, 500));
    report("scrolling back to the first rows", longestHold([&] { grid.verticalScrollBar()->setValue(0); }, 500));
    report("header click on Last Name", longestHold([&] { window.DataGrid1_ColumnHeaderClick(1); }, 3000));
    report("header click on Last Name again (descending)",
           longestHold([&] { window.DataGrid1_ColumnHeaderClick(1); }, 3000));

    FindInCrypt finder(services);
    finder.m_pDB = services.mDatabase;
    finder.cryptFish = services.AppFish;
    finder.OpenTable(QStringLiteral("DATA"));
    qint32 found = 0;
    report("search on Last Name (a beginning)", longestHold([&] {
               found = finder.FindPartial(QStringLiteral("Last|Name"), QStringLiteral("0021"), 0);
           }, 0));
    report("search on Last Name (a whole value, not there)", longestHold([&] {
               found = finder.FindExact(QStringLiteral("Last|Name"), QStringLiteral("0021x"), 0);
           }, 0));
    std::printf("    order key found: %d\n", found);
    report("detail page of a selected row, loaded in the view", longestHold([&] { grid.selectRow(2); }, 8000));
    std::printf("    page of %lld characters\n", qlonglong(window.mCurrentHTML.size()));

    // What one cell of a long value cost when the grid read, deciphered and
    // laid out the whole value, for comparison: a screen shows some forty.
    std::printf("\nOne cell of a long value shown whole (each screenful of rows paid it for every row)\n");
    const VCursorPtr cursor = services.mDatabase->SqlSelect(window.mSQL, 1, 2, 2);
    cursor->Position(1);
    Stopwatch readWatch;
    const QString stored = cursor->Field(QStringLiteral("Last|Name"))->GetString();
    const double read = readWatch.seconds();
    Stopwatch decipherWatch;
    QString plain;
    services.AppFish->DecryptString(stored, plain);
    const double deciphered = decipherWatch.seconds();
    Stopwatch layoutWatch;
    const QString elided = QFontMetrics(grid.font()).elidedText(plain, Qt::ElideRight, 200);
    const double laidOut = layoutWatch.seconds();
    std::printf("  read as text %.1f ms, deciphered %.1f ms, laid out and elided %.1f ms (%lld characters)\n",
                read * 1e3, deciphered * 1e3, laidOut * 1e3, qlonglong(plain.size()));
    Stopwatch leadingWatch;
    cursor->Position(2);
    const VField* name = cursor->Field(QStringLiteral("Last|Name"));
    services.AppFish->DecryptLeading([name](qsizetype units) { return name->GetLeading(units); }, 1001, plain);
    std::printf("  now: its beginning read and deciphered %.2f ms\n", leadingWatch.seconds() * 1e3);
    delete &window;
    return 0;
}
