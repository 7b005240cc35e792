// The main window on a directory of a million entries, each figure beside
// the engine's or SQLite's own time for the same work in the same run:
// showing all entries, sorting by each column, jumping through the grid,
// selecting an entry, and the memory the grid and its cursor hold. A figure
// and its floors take turns round by round, after a first round that is
// not counted; each is the median of its rounds with their range, and a
// ratio is the median of the rounds' own ratios.
#include "Stopwatch.h"
#include "WindowDisc.h"
#include "SyntheticDirectory.h"

#include "app/App.h"
#include "support/TestServices.h"
#include "engine/Connection.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "platform/MemoryBlock.h"
#include "ui/main/AdjustableDataGrid.h"
#include "ui/main/HTMLViewer.h"
#include "ui/main/wnd_Main.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace {

volatile qint64 sink;

constexpr int kRounds = 7;      // rounds of each figure taken in turns with its floor
constexpr int kClickRounds = 5; // the same for each header click

// Resident memory of the process, in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// Runs `work`, then makes sure the grid's rows are painted: the window
// may paint them itself while it works (its status bar waits with the
// event loop running); otherwise they are painted at once. Returns the
// seconds from the start of the work to the painted rows.
template <typename Work>
double toPaintedRows(QWidget& rows, Work&& work)
{
    struct Watcher : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } watcher;
    rows.installEventFilter(&watcher);
    Stopwatch watch;
    work();
    if (!watcher.painted)
        rows.repaint();
    const double seconds = watch.seconds();
    rows.removeEventFilter(&watcher);
    return seconds;
}

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// SQLite alone, on a connection opened exactly as the engine opens a
// directory, walking the rowids of a statement prepared once.
class SqliteFloor {
public:
    explicit SqliteFloor(const QString& path)
    {
        int error = 0;
        QString errorText;
        mConnection = Connection::Open(FolderItem(path), error, errorText);
        mDb = mConnection ? mConnection->handle() : nullptr;
    }

    Statement prepare(const QString& sql) const
    {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(mDb, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "cannot prepare %s: %s\n", utf8.constData(), sqlite3_errmsg(mDb));
        return Statement(stmt);
    }

    // Seconds of one walk to the statement's end.
    static double walk(sqlite3_stmt* stmt)
    {
        Stopwatch watch;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            sink = sqlite3_column_int64(stmt, 0);
        sqlite3_reset(stmt);
        return watch.seconds();
    }

private:
    std::shared_ptr<Connection> mConnection;
    sqlite3* mDb = nullptr;
};

// "median ms (min .. max)" of seconds.
void printMs(const Timings& t)
{
    printMedian(t, 1e3, 8, 1);
    std::printf(" ms");
}

// "median (min .. max)" of the round-by-round ratio.
void printRatioOf(const Timings& figure, const Timings& floor)
{
    printMedian(ratios(figure, floor), 1, 5, 2);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const int entries = argc > 1 ? atoi(argv[1]) : 1000000;
    HTMLViewer::PrepareWebEngine();
    int appArgc = 1;
    App app(appArgc, argv);

    const QString path = QDir::temp().filePath(QStringLiteral("vantorra-bench-%1.vdb").arg(entries));
    std::printf("Directory of %d entries: %s\n", entries, qPrintable(path));
    if (const double built = buildSyntheticDirectory(path, entries); built > 0)
        std::printf("  built by the directory builder in %.1f s\n", built);

    // The program's start-up, as far as the window needs it.
    QTemporaryDir disc;
    QFile synthetic(QStringLiteral(VT_SYNTHETIC_TEMPLATE));
    synthetic.open(QIODevice::ReadOnly);
    TestServices services;
    prepareWindowDisc(disc, synthetic.readAll(), path, services);

    wnd_Main& window = wnd_Main::Instance(services);
    window.Event_Open();
    window.showNormal();
    window.resize(1280, 800);
    runEventLoop(1500);
    AdjustableDataGrid& grid = window.DataGrid1();
    QWidget& rows = *grid.viewport();
    SqliteFloor floor(path);
    // The rows the grid asks the window for.
    qint64 rowRequests = 0;
    QObject::connect(&grid, &DataGrid::RequestRowData, &grid, [&rowRequests] { ++rowRequests; });

    // 1. Show All Entries, from the command to the first painted rows,
    // beside the cursor alone and beside SQLite's ordered rowid scan, in
    // turns round by round. Each cursor is made while the one before is
    // held and replaces it, as the window's own cursor is replaced. The
    // memory figure is taken around the first Show All, before the floors
    // have run.
    const QString all = QStringLiteral("SELECT * FROM [data] ORDER BY ") + services.mDefaultSort;
    const double before = residentBytes();
    toPaintedRows(rows, [&] { window._ViewShowAllEntries_Action(); });
    const double afterShowAll = residentBytes();
    {
        VCursorPtr held;
        const Statement ordered = floor.prepare(QStringLiteral("SELECT rowid FROM [data] ORDER BY ") + services.mDefaultSort);
        const std::vector<Timings> t = measuredInTurns(
            kRounds, {[&] {
                          Stopwatch watch;
                          held = services.mDatabase->SqlSelect(all, 1, 2, 2);
                          sink = held->RecordCount();
                          return watch.seconds();
                      },
                      [&] { return SqliteFloor::walk(ordered.get()); },
                      [&] {
                          runEventLoop(50);
                          return toPaintedRows(rows, [&] { window._ViewShowAllEntries_Action(); });
                      }});
        std::printf("\nShow All Entries (%d rows), command to first painted rows: median (range) of %d rounds\n",
                    grid.Rows(), kRounds);
        std::printf("  window                                 ");
        printMs(t[2]);
        std::printf("\n  cursor SqlSelect + RecordCount alone   ");
        printMs(t[0]);
        std::printf("   window ratio ");
        printRatioOf(t[2], t[0]);
        std::printf(" (target <= 1.5)\n  SQLite ordered rowid scan              ");
        printMs(t[1]);
        std::printf("   window ratio ");
        printRatioOf(t[2], t[1]);
        std::printf("\n");
    }

    // 2. A header click on each searchable column, up and then down, in
    // turns with SQLite's ordered rowid scan by the column. Each click
    // starts from all entries in the default order (and, for down, from
    // the column sorted up), so that it sorts as measured.
    std::printf("\nHeader clicks, to the first painted rows, beside SQLite's ordered rowid scan by the column:"
                " median (range) of %d rounds\n",
                kClickRounds);
    for (int column = 1; column <= grid.Cols(); ++column) {
        const QString key = directory::OrderKeyColumn(grid.HeaderText(column));
        for (const bool descending : {false, true}) {
            const Statement byColumn = floor.prepare(
                QStringLiteral("SELECT rowid FROM DATA ORDER BY [%1]%2").arg(key, descending ? QStringLiteral(" DESC") : QString()));
            const std::vector<Timings> t = measuredInTurns(
                kClickRounds, {[&] {
                                   window.DoSearch(all);
                                   if (descending)
                                       window.DataGrid1_ColumnHeaderClick(column);
                                   runEventLoop(50);
                                   return toPaintedRows(rows, [&] { window.DataGrid1_ColumnHeaderClick(column); });
                               },
                               [&] { return SqliteFloor::walk(byColumn.get()); }});
            std::printf("  %-14s %-4s window ", qPrintable(grid.HeaderText(column)), descending ? "down" : "up");
            printMs(t[0]);
            std::printf("   SQLite ");
            printMs(t[1]);
            std::printf("   ratio ");
            printRatioOf(t[0], t[1]);
            std::printf(" (target <= 2)\n");
        }
    }

    // 3. Jumping to the last row and to the middle. Each round starts from
    // a fresh result (the grid keeps no row it filled for the one before)
    // at the top, and reads the rows the jump shows once through the
    // window's own handler, so that the timed fetch and the timed paint
    // both find SQLite's pages warm: the fetch of those rows, then the jump
    // painted into an image of the rows' area (the grid's own work, which
    // fetches them again, without the window system's copy to the screen,
    // which the third figure adds).
    const int rowsOnScreen = (rows.height() + DataGrid::kRowHeight - 1) / DataGrid::kRowHeight;
    std::printf("\nJumps (%d rows on screen): median (range) of %d rounds\n", rowsOnScreen, kRounds);
    for (const auto& [name, row] : {std::pair{"last row", grid.Rows()}, std::pair{"middle", grid.Rows() / 2}}) {
        const int first = std::max(1, row - rowsOnScreen + 1);
        auto fetch = [&] {
            for (int n = first; n < first + rowsOnScreen && n <= grid.Rows(); ++n) {
                DataGridRow scratch;
                window.DataGrid1_RequestRowData(n, scratch);
            }
        };
        auto freshAtTop = [&] {
            window.DoSearch(all);
            grid.verticalScrollBar()->setValue(0);
            runEventLoop(50);
            fetch();
        };
        qint64 asked = 0;
        const std::vector<Timings> t = measuredInTurns(
            kRounds, {[&] {
                          freshAtTop();
                          Stopwatch watch;
                          fetch();
                          return watch.seconds();
                      },
                      [&] {
                          const qint64 askedBefore = rowRequests;
                          QImage image(rows.size(), QImage::Format_ARGB32_Premultiplied);
                          Stopwatch watch;
                          grid.verticalScrollBar()->setValue(first - 1);
                          rows.render(&image);
                          const double painted = watch.seconds();
                          asked = rowRequests - askedBefore;
                          return painted;
                      },
                      [&] {
                          freshAtTop();
                          return toPaintedRows(rows, [&] { grid.verticalScrollBar()->setValue(first - 1); });
                      }});
        Timings beyond;
        for (size_t round = 0; round < t[0].size(); ++round)
            beyond.add(t[1].at(round) - t[0].at(round));
        std::printf("  %-9s warm fetch     ", name);
        printMs(t[0]);
        std::printf("\n            painted        ");
        printMs(t[1]);
        std::printf("   rows asked %lld\n            paint beyond the warm fetch, round by round ", asked);
        printMedian(beyond, 1e3, 6, 2);
        std::printf(" ms (target <= 1)\n            on screen      ");
        printMs(t[2]);
        std::printf("\n");
    }
    window.DoSearch(all);
    toPaintedRows(rows, [&] { grid.verticalScrollBar()->setValue(grid.Rows()); });
    toPaintedRows(rows, [&] { grid.verticalScrollBar()->setValue(0); });
    const double afterScrolling = residentBytes();

    // 4. Selecting a row: its page rendered, written and loaded in the viewer.
    int loaded = 0;
    HTMLViewer& viewer = window.WebkitMBS1();
    QObject::connect(&viewer, &HTMLViewer::DocumentComplete, &viewer, [&loaded] { ++loaded; });
    // Runs the event loop until the viewer has loaded `target` pages in all.
    auto waitForLoads = [&loaded](int target) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (loaded >= target)
                loop.quit();
        });
        poll.start(0);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    };
    Timings select;
    for (int row = 2; row < 12; ++row) {
        const int target = loaded + 1;
        Stopwatch watch;
        grid.selectRow(row * 997 % grid.Rows());
        waitForLoads(target);
        select.add(watch.seconds());
    }
    std::printf("\nSelecting a row: page rendered, written and loaded in the viewer: ");
    printMs(select);
    std::printf(", median (range) of %zu rows\n", select.size());

    // 5. Show All from the home page: the command to the first entry's page
    // loaded, which takes the switch of layouts with it; beside Show All
    // from the grid layout, which switches nothing. Every page the viewer
    // loads on the way is counted: the first entry's page is the only one.
    Timings fromHome, fromGrid;
    int extraLoads = 0;
    for (int run = 0; run < kRounds; ++run) {
        window._ViewHomePage_Action();
        waitForLoads(loaded + 1);
        runEventLoop(300);
        int before = loaded;
        Stopwatch homeWatch;
        window._ViewShowAllEntries_Action();
        waitForLoads(before + 1);
        fromHome.add(homeWatch.seconds());
        runEventLoop(2 * wnd_Main::kResizeSettleMilliseconds + 300);
        extraLoads = std::max(extraLoads, loaded - before - 1);

        before = loaded;
        Stopwatch gridWatch;
        window._ViewShowAllEntries_Action();
        waitForLoads(before + 1);
        fromGrid.add(gridWatch.seconds());
        runEventLoop(300);
    }
    std::printf("\nShow All to the first entry's page loaded: median (range) of %d rounds, the two in turns\n", kRounds);
    std::printf("  from the home page   ");
    printMs(fromHome);
    std::printf("\n  from the grid layout ");
    printMs(fromGrid);
    std::printf("   ratio ");
    printRatioOf(fromHome, fromGrid);
    std::printf("\n  pages loaded beyond the entry's: %d\n", extraLoads);
    std::printf("  The difference is the web view's own work on its new size, half the window, before it shows the\n"
                "  new page.\n");

    // What the page figures leave out.
    std::printf("\nThe page figures end at the web view's load-finished signal. On the %s platform the view\n"
                "composes no frame for a screen: a screen shows the page some tens of milliseconds later, which\n"
                "these figures do not hold.\n",
                qPrintable(QGuiApplication::platformName()));

    std::printf("\nMemory (resident: the process's pages in memory, freed ones the allocator keeps included)\n");
    std::printf("  before the query %8.1f MB\n", before / 1e6);
    std::printf("  after the first Show All %8.1f MB   %6.1f bytes per row\n", afterShowAll / 1e6,
                (afterShowAll - before) / grid.Rows());
    std::printf("  after the header clicks and jumps, each a new result replacing the one before,\n"
                "  and scrolling to the end and back %8.1f MB   %6.1f bytes per row\n", afterScrolling / 1e6,
                (afterScrolling - before) / grid.Rows());
    delete &window;
    return 0;
}
