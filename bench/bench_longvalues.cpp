// The main window on a directory whose last names are millions of
// characters long (by default 40 entries of 13,000,000 characters, stored as
// 16,250,000 E-string characters: just under the longest value the program
// reads, 16 MiB stored), with a template that names the long field REPEATS
// more times (60 by default, 34 bytes each): how long the window's thread is
// held by each thing a user does, from the start to the detail page. A held
// thread is a window that answers no ping and paints nothing; each figure is
// the longest single hold during the step, the step's own work or a later
// one in the event loop, with the processor time the thread spent in it: on
// a busy machine the hold is longer than that, on an idle one about as long.
//
// Then, each beside its floor, median (range) of interleaved rounds:
//   - a whole search (its statement built with its lookups, run into the
//     grid, and the found entry's page made, written and handed to the
//     view), beside SQLite listing the statement's result and reading and
//     deciphering the found entry's long value once: what any showing of
//     that result and that value must do;
//   - the detail page alone (the renderer's BuildDetails), beside SQLite
//     reading and deciphering the long value once.
//
//     bench_longvalues [ENTRIES [CHARACTERS [REPEATS]]]
#include "PrepareOnce.h"
#include "Stopwatch.h"
#include "WindowDisc.h"

#include "app/App.h"
#include "support/TestServices.h"
#include "engine/Connection.h"
#include "engine/DatabaseEngine.h"
#include "engine/SelectRewriter.h"
#include "render/RenderHTML.h"
#include "search/SearchSQL.h"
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
#include <functional>
#include <sqlite3.h>
#include <time.h>

namespace {

volatile qsizetype sink;
constexpr int kRounds = 5;
// How long a step waits for the view to load its page: a page of millions
// of characters without a blank can keep the view's own process laying it
// out for minutes, which holds no thread of the window's.
constexpr int kMostLoadMs = 60000;

// The window's thread's own processor time, in seconds: how long a hold
// would last on an idle machine, where nothing else takes the processor.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The longest the event loop went without running a 10 ms timer, and the
// processor time the thread spent in that while.
struct Hold {
    double seconds = 0;
    double threadSeconds = 0;
};

// The longest hold while `work` ran and then until `done` held (and
// `settle` milliseconds more), or `limit` milliseconds passed.
Hold longestHold(const std::function<void()>& work, const std::function<bool()>& done, int settle,
                 int limit = kMostLoadMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double lastThread = threadSeconds();
    Hold longest;
    auto tock = [&] {
        const qint64 now = clock.elapsed();
        const double thread = threadSeconds();
        if (double(now - last) / 1e3 > longest.seconds)
            longest = {double(now - last) / 1e3, thread - lastThread};
        last = now;
        lastThread = thread;
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, tock);
    tick.start(10);
    work();
    tock();
    QEventLoop loop;
    QTimer poll;
    qint64 doneAt = -1;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (doneAt < 0 && done())
            doneAt = clock.elapsed();
        if ((doneAt >= 0 && clock.elapsed() - doneAt >= settle) || clock.elapsed() > limit)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return longest;
}

Hold longestHold(const std::function<void()>& work, int milliseconds)
{
    return longestHold(work, [] { return true; }, milliseconds);
}

void report(const char* step, const Hold& hold)
{
    std::printf("  %-56s %9.1f ms  (thread's own time %7.1f ms)%s\n", step, hold.seconds * 1e3,
                hold.threadSeconds * 1e3, hold.seconds > 1.0 ? "   over a second" : "");
}

void printMs(const Timings& t)
{
    printMedian(t, 1e3, 8, 1);
    std::printf(" ms");
}

// The most memory the process has held in memory at once, in bytes.
double peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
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

// SQLite doing what any showing of an entry's long value must: the row read
// by its rowid, the value taken as text and deciphered whole, once.
class ValueFloor {
public:
    ValueFloor(sqlite3* db, const Blowfish& fish)
        : mFish(fish), mRead(prepareOnce(db, QStringLiteral("SELECT [Last|Name] FROM [DATA] WHERE rowid = ?1")))
    {
    }
    void operator()(qint64 rowid) const
    {
        sqlite3_stmt* read = mRead.get();
        sqlite3_bind_int64(read, 1, rowid);
        if (sqlite3_step(read) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
            QString plain;
            mFish.DecryptString(QString::fromUtf8(text, sqlite3_column_bytes(read, 0)), plain);
            sink = plain.size();
        }
        sqlite3_reset(read);
    }

private:
    const Blowfish& mFish;
    Statement mRead;
};

// SQLite listing the rowids of a statement's result in its order, as the
// engine's identity scan has them: the rowid of the result's first entry.
qint64 firstOfResult(sqlite3* db, const QString& sql)
{
    const std::optional<SelectSplit> split =
        SplitSelect(sql, [](const QString&) { return std::optional<QString>(QStringLiteral("rowid")); });
    if (!split)
        return 0;
    const Statement scan = prepareOnce(db, split->identitySql);
    for (size_t i = 0; i < split->identityValues.size(); ++i) {
        if (const auto* number = std::get_if<qint64>(&split->identityValues[i])) {
            sqlite3_bind_int64(scan.get(), int(i) + 1, *number);
        } else {
            const QByteArray& text = std::get<QByteArray>(split->identityValues[i]);
            sqlite3_bind_text(scan.get(), int(i) + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    qint64 first = 0;
    for (bool top = true; sqlite3_step(scan.get()) == SQLITE_ROW; top = false)
        if (top)
            first = sqlite3_column_int64(scan.get(), 0);
    return first;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int entries = argc > 1 ? atoi(argv[1]) : 40;
    const int characters = argc > 2 ? atoi(argv[2]) : 13000000;
    const int repeats = argc > 3 ? atoi(argv[3]) : 60;
    HTMLViewer::PrepareWebEngine();
    int appArgc = 1;
    App app(appArgc, argv);

    const QString path = QDir::temp().filePath(QStringLiteral("vantorra-bench-long-%1x%2.vdb").arg(entries).arg(characters));
    std::printf("Directory of %d entries whose last names are %d characters: %s\n", entries, characters, qPrintable(path));
    build(path, entries, characters);

    // The long field once in the title bar, and `repeats` more times in a
    // block of its own.
    QTemporaryDir disc;
    TestServices services;
    const QByteArray repeated = QByteArray("<DATA><[DATA].[Last Name]></DATA> ").repeated(repeats);
    prepareWindowDisc(disc,
                      "<html><head><meta charset=\"utf-8\"><title>Entry</title></head><BODY>"
                      "<UL><IF><TITLEBAR><DATA><[DATA].[Last Name]></DATA></TITLEBAR></IF>"
                      "<IF><DATA><p><[DATA].[First Name]></p></DATA></IF><IF><p>" + repeated + "</p></IF>"
                      "</UL></BODY></HTML>",
                      path, services);
    std::printf("Template: the long field in the title bar and %d times more (%lld bytes each)\n", repeats,
                qlonglong(repeated.size() / std::max(repeats, 1)));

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
    HTMLViewer& viewer = window.WebkitMBS1();
    int loaded = 0;
    int stopped = 0;
    QObject::connect(&viewer, &HTMLViewer::DocumentComplete, &viewer, [&loaded] { ++loaded; });
    QObject::connect(&viewer, &HTMLViewer::PageStopped, &viewer, [&stopped] { ++stopped; });
    auto pageLoaded = [&](int target) { return [&, target] { return loaded + stopped >= target; }; };
    std::printf("    window title: %lld characters\n", qlonglong(window.windowTitle().size()));

    // One click on all entries: the rows, then the first entry's page made,
    // written and loaded in the view. How long the view's own process takes
    // to lay the page out holds no thread of the window's.
    Stopwatch showAllWatch;
    const int showAllPage = loaded + stopped + 1;
    report("Show All, up to the first entry's page loaded",
           longestHold([&] { window._ViewShowAllEntries_Action(); }, pageLoaded(showAllPage), 500, kMostLoadMs));
    const double showAllSeconds = showAllWatch.seconds();
    std::printf("    %d rows; the first cell shows %lld characters\n", grid.Rows(),
                qlonglong(grid.Row(1).CellText(1).size()));
    std::printf("    page of %lld characters, page file of %.1f MB, %s %.1f s%s;\n"
                "    the most the process has held in memory: %.0f MB\n",
                qlonglong(window.mCurrentHTML.size()), double(QFileInfo(window.PageFile().NativePath()).size()) / 1e6,
                loaded + stopped >= showAllPage ? "loaded in the view in" : "not loaded in the view within", showAllSeconds,
                stopped ? " (the view stopped the page)" : "", peakResident() / 1e6);
    report("scrolling to the last rows", longestHold([&] { grid.verticalScrollBar()->setValue(grid.Rows()); }, 500));
    report("scrolling back to the first rows", longestHold([&] { grid.verticalScrollBar()->setValue(0); }, 500));
    report("header click on Last Name", longestHold([&] { window.DataGrid1_ColumnHeaderClick(1); }, 3000));
    report("header click on Last Name again (descending)",
           longestHold([&] { window.DataGrid1_ColumnHeaderClick(1); }, 3000));
    report("detail page of a selected row, loaded in the view",
           longestHold([&] { grid.selectRow(2); }, pageLoaded(loaded + 1), 500, kMostLoadMs));
    std::printf("    page of %lld characters\n", qlonglong(window.mCurrentHTML.size()));

    // The floors read through a connection of their own, opened as the
    // engine opens its own.
    int error = 0;
    QString errorText;
    const std::shared_ptr<Connection> floorConnection = Connection::Open(FolderItem(path), error, errorText);
    if (!floorConnection) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(errorText));
        return 1;
    }
    const ValueFloor valueFloor(floorConnection->handle(), *services.AppFish);

    // A whole search for the entries whose last name begins with "0021":
    // the statement with its lookups, the grid, and the page of the entry
    // found, which the user's click on it shows.
    auto option = std::make_shared<SearchField>();
    option->Table = QStringLiteral("DATA");
    option->Field = QStringLiteral("Last|Name");
    const QString wanted = QStringLiteral("%1").arg(std::min(21, entries - 1), 4, 10, QLatin1Char('0'));
    option->Value = u'"' + wanted + QStringLiteral("*\"");
    QString sql;
    Timings searchHold;
    Timings searchHoldThread;
    const std::vector<Timings> search = measuredInTurns(
        kRounds, {[&] {
                      // The entry found shows once the user picks it: no
                      // row is picked yet in a new result.
                      grid.clearSelection();
                      double seconds = 0;
                      const Hold hold = longestHold(
                          [&] {
                              Stopwatch watch;
                              sql = SearchSQL::Build({option}, services, [] {});
                              window.DoSearch(sql);
                              grid.selectRow(0); // the first row
                              seconds = watch.seconds();
                          },
                          200);
                      searchHold.add(hold.seconds);
                      searchHoldThread.add(hold.threadSeconds);
                      return seconds;
                  },
                  [&] {
                      Stopwatch watch;
                      valueFloor(firstOfResult(floorConnection->handle(), sql.isEmpty() ? window.mSQL : sql));
                      return watch.seconds();
                  }});
    std::printf("\nA whole search (\"%s*\" on Last Name: statement, grid, page made and handed to the view): median (range) of"
                " %d rounds\n",
                qPrintable(wanted), kRounds);
    std::printf("  window     ");
    printMs(search[0]);
    std::printf("\n  its longest hold ");
    printMs(searchHold);
    std::printf(", the thread's own time in it ");
    printMs(searchHoldThread);
    std::printf("\n  floor      ");
    printMs(search[1]);
    std::printf("   (SQLite lists the result and reads and deciphers its long value once)\n  ratio      ");
    printMedian(ratios(search[0], search[1]), 1, 8, 2);
    std::printf("\n    %d entries found; page of %lld characters\n", grid.Rows(), qlonglong(window.mCurrentHTML.size()));

    // The page alone: the renderer of the window's template on the first
    // entry.
    RenderHTML renderer(services);
    renderer.Initialize();
    qsizetype pageSize = 0;
    const std::vector<Timings> page = measuredInTurns(
        kRounds, {[&] {
                      Stopwatch watch;
                      pageSize = renderer.BuildDetails(QString(), 1, QString(), QString()).size();
                      return watch.seconds();
                  },
                  [&] {
                      Stopwatch watch;
                      valueFloor(1);
                      return watch.seconds();
                  }});
    std::printf("\nThe detail page alone (BuildDetails, %lld characters): median (range) of %d rounds\n",
                qlonglong(pageSize), kRounds);
    std::printf("  renderer   ");
    printMs(page[0]);
    std::printf("\n  floor      ");
    printMs(page[1]);
    std::printf("   (SQLite reads and deciphers the long value once)\n  ratio      ");
    printMedian(ratios(page[0], page[1]), 1, 8, 2);
    std::printf("\n");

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
