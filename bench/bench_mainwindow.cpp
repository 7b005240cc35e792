// The main window on a directory of a million entries, each figure beside
// the engine's or SQLite's own time for the same work in the same run:
// showing all entries, sorting by each column, jumping through the grid,
// selecting an entry, and the memory the grid and its cursor hold.
#include "Stopwatch.h"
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

    double walk(const QString& sql, int runs = 3)
    {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(mDb, utf8.constData(), int(utf8.size()), &stmt, nullptr);
        double best = 1e30;
        for (int run = 0; run < runs; ++run) {
            Stopwatch watch;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                sink = sqlite3_column_int64(stmt, 0);
            sqlite3_reset(stmt);
            best = std::min(best, watch.seconds());
        }
        sqlite3_finalize(stmt);
        return best;
    }

private:
    std::shared_ptr<Connection> mConnection;
    sqlite3* mDb = nullptr;
};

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
    QDir().mkpath(disc.filePath(QStringLiteral("Media")));
    QFile::copy(QStringLiteral(VT_SYNTHETIC_TEMPLATE), disc.filePath(QStringLiteral("DynTemplate.det")));
    QFile home(disc.filePath(QStringLiteral("Media/home.htm")));
    home.open(QIODevice::WriteOnly);
    home.write("<html><body>Home</body></html>");
    home.close();
    DatabaseEngine::Init(3145728);
    // What the start sequence gives the window: the directory, keyed by its
    // default sort captions, and the folders.
    TestServices services;
    services.OpenDirectory(path, QStringLiteral("Last Name"), QStringLiteral("First Name"));
    services.mResourceFolder = FolderItem(disc.path());
    services.mMediaFolder = services.mResourceFolder.Child(QStringLiteral("Media"));
    services.JudgeFolders();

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
    // beside the cursor alone. Each cursor is made while the one before is
    // held and replaces it, as the window's own cursor is replaced.
    const QString all = QStringLiteral("SELECT * FROM [data] ORDER BY ") + services.mDefaultSort;
    double cursorAlone = 1e30;
    {
        VCursorPtr held;
        for (int run = 0; run < 3; ++run) {
            Stopwatch watch;
            held = services.mDatabase->SqlSelect(all, 1, 2, 2);
            sink = held->RecordCount();
            cursorAlone = std::min(cursorAlone, watch.seconds());
        }
    }
    const double before = residentBytes();
    double showAll = 1e30;
    for (int run = 0; run < 3; ++run)
        showAll = std::min(showAll, toPaintedRows(rows, [&] { window._ViewShowAllEntries_Action(); }));
    const double afterShowAll = residentBytes();
    std::printf("\nShow All Entries (%d rows), command to first painted rows\n", grid.Rows());
    std::printf("  window %8.1f ms   cursor SqlSelect + RecordCount alone %8.1f ms   ratio %.2f (target <= 1.5)\n",
                showAll * 1e3, cursorAlone * 1e3, showAll / cursorAlone);

    // 2. A header click on each searchable column, up and then down.
    std::printf("\nHeader clicks, to the first painted rows, beside SQLite's ordered rowid scan by the column\n");
    for (int column = 1; column <= grid.Cols(); ++column) {
        const QString key = directory::OrderKeyColumn(grid.HeaderText(column));
        for (const bool descending : {false, true}) {
            double clicked = 1e30;
            for (int run = 0; run < 2; ++run) {
                // Start each run from the other direction, so the click sorts as measured.
                if (run > 0 || column > 1 || descending)
                    window.DoSearch(all);
                if (descending)
                    window.DataGrid1_ColumnHeaderClick(column);
                runEventLoop(50);
                clicked = std::min(clicked, toPaintedRows(rows, [&] { window.DataGrid1_ColumnHeaderClick(column); }));
            }
            const double sqlite = floor.walk(QStringLiteral("SELECT rowid FROM DATA ORDER BY [%1]%2")
                                                 .arg(key, descending ? QStringLiteral(" DESC") : QString()));
            std::printf("  %-14s %-4s window %8.1f ms   SQLite %8.1f ms   ratio %.2f (target <= 2)\n",
                        qPrintable(grid.HeaderText(column)), descending ? "down" : "up", clicked * 1e3, sqlite * 1e3,
                        clicked / sqlite);
        }
    }

    // 3. Jumping to the last row and to the middle: the rows' fetch alone,
    // then the jump to painted rows, and how many rows were asked for.
    window.DoSearch(all);
    runEventLoop(50);
    const int rowsOnScreen = (rows.height() + DataGrid::kRowHeight - 1) / DataGrid::kRowHeight;
    std::printf("\nJumps (%d rows on screen)\n", rowsOnScreen);
    for (const auto& [name, row] : {std::pair{"last row", grid.Rows()}, std::pair{"middle", grid.Rows() / 2}}) {
        // The fetch of the rows the jump shows, by the window's own handler.
        const int first = std::max(1, row - rowsOnScreen + 1);
        Stopwatch fetchWatch;
        for (int n = first; n < first + rowsOnScreen && n <= grid.Rows(); ++n) {
            DataGridRow scratch;
            window.DataGrid1_RequestRowData(n, scratch);
        }
        const double fetch = fetchWatch.seconds();
        // The jump painted into an image of the rows' area: the grid's own
        // work, without the window system's copy to the screen, which the
        // second figure adds.
        const qint64 askedBefore = rowRequests;
        QImage image(rows.size(), QImage::Format_ARGB32_Premultiplied);
        Stopwatch paintWatch;
        grid.verticalScrollBar()->setValue(first - 1);
        rows.render(&image);
        const double painted = paintWatch.seconds();
        const qint64 asked = rowRequests - askedBefore;
        grid.verticalScrollBar()->setValue(0);
        runEventLoop(50);
        const double onScreen = toPaintedRows(rows, [&] { grid.verticalScrollBar()->setValue(first - 1); });
        std::printf("  %-9s fetch %6.2f ms   painted %6.2f ms   paint beyond fetch %6.2f ms (target <= 1)   rows asked %lld"
                    "   on screen %6.2f ms\n",
                    name, fetch * 1e3, painted * 1e3, (painted - fetch) * 1e3, asked, onScreen * 1e3);
    }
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
    double select = 1e30;
    for (int row = 2; row < 12; ++row) {
        const int target = loaded + 1;
        Stopwatch watch;
        grid.selectRow(row * 997 % grid.Rows());
        waitForLoads(target);
        select = std::min(select, watch.seconds());
    }
    std::printf("\nSelecting a row: page rendered, written and loaded in the viewer: %.1f ms (best of 10)\n", select * 1e3);

    // 5. Show All from the home page: the command to the first entry's page
    // loaded, which takes the switch of layouts with it; beside Show All
    // from the grid layout, which switches nothing. Every page the viewer
    // loads on the way is counted: the first entry's page is the only one.
    double fromHome = 1e30, fromGrid = 1e30;
    int extraLoads = 0;
    for (int run = 0; run < 3; ++run) {
        window._ViewHomePage_Action();
        waitForLoads(loaded + 1);
        runEventLoop(300);
        int before = loaded;
        Stopwatch homeWatch;
        window._ViewShowAllEntries_Action();
        waitForLoads(before + 1);
        fromHome = std::min(fromHome, homeWatch.seconds());
        runEventLoop(2 * wnd_Main::kResizeSettleMilliseconds + 300);
        extraLoads = std::max(extraLoads, loaded - before - 1);

        before = loaded;
        Stopwatch gridWatch;
        window._ViewShowAllEntries_Action();
        waitForLoads(before + 1);
        fromGrid = std::min(fromGrid, gridWatch.seconds());
        runEventLoop(300);
    }
    std::printf("\nShow All to the first entry's page loaded (best of 3)\n");
    std::printf("  from the home page %8.1f ms   from the grid layout %8.1f ms   ratio %.2f   pages loaded beyond the "
                "entry's: %d\n",
                fromHome * 1e3, fromGrid * 1e3, fromHome / fromGrid, extraLoads);
    std::printf("  The difference is the web view's own work on its new size, half the window, before it shows the\n"
                "  new page.\n");

    // What the page figures leave out.
    std::printf("\nThe page figures end at the web view's load-finished signal. On the %s platform the view\n"
                "composes no frame for a screen: a screen shows the page some tens of milliseconds later, which\n"
                "these figures do not hold.\n",
                qPrintable(QGuiApplication::platformName()));

    std::printf("\nMemory (resident)\n");
    std::printf("  before the query %8.1f MB\n", before / 1e6);
    std::printf("  after Show All   %8.1f MB   %6.1f bytes per row\n", afterShowAll / 1e6,
                (afterShowAll - before) / grid.Rows());
    std::printf("  after scrolling to the end and back %8.1f MB   %6.1f bytes per row\n", afterScrolling / 1e6,
                (afterScrolling - before) / grid.Rows());
    delete &window;
    return 0;
}
