// The engine layer on a directory of a million entries, each figure beside
// its floor: SQLite doing the same work on a connection opened exactly as the
// engine opens its own (read-only, immutable, read not mapped, same pragmas and
// cache), with its statements prepared once. Measured: the memory the
// process gains with one Show All and with the ones after it, the
// all-entries statement (alone and as a loop of fresh ones, each made while
// the one before is still held, as the grid holds its result, with their
// page faults), and rows read at random positions. Every time is min /
// median over its runs, the engine's and the floor's taking turns.
#include "ProcessMemory.h"
#include "Stopwatch.h"
#include "SyntheticDirectory.h"

#include "engine/Connection.h"
#include "engine/DatabaseEngine.h"
#include "engine/RowidBlockPool.h"
#include "engine/VDatabase.h"

#include <QDir>
#include <QRandomGenerator>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

volatile qsizetype sink;

Statement prepareOnce(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "cannot prepare %s: %s\n", sql, sqlite3_errmsg(db));
    return Statement(stmt);
}

// SQLite walking a prepared statement to its end, reading the first column.
void walk(sqlite3_stmt* stmt)
{
    while (sqlite3_step(stmt) == SQLITE_ROW)
        sink = qsizetype(sqlite3_column_int64(stmt, 0));
    sqlite3_reset(stmt);
}

// The same, keeping the first column in `ids`.
void collect(sqlite3_stmt* stmt, std::vector<qint64>& ids)
{
    ids.clear();
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(stmt, 0));
    sqlite3_reset(stmt);
}

// Every column of the row with that rowid, as text, the way a cursor reads it.
void readRow(sqlite3_stmt* byRowid, qint64 rowid)
{
    sqlite3_bind_int64(byRowid, 1, rowid);
    if (sqlite3_step(byRowid) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(byRowid); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(byRowid, c));
            sink = QString::fromUtf8(text, sqlite3_column_bytes(byRowid, c)).size();
        }
    sqlite3_reset(byRowid);
}

// Page faults of the process so far that needed no reading from disk.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// One line of the memory table: the process's growth since `start`, per
// row, in both counts, and the parts of it that are known by name.
void printGrowth(const char* when, const ProcessMemory& start, qint64 sqliteStart, int rows, double cursorBytes)
{
    const ProcessMemory now = ProcessMemory::now();
    const double perRow = 1.0 / double(rows);
    std::printf("  %-36s %7.1f %8.1f %9.1f %8.1f %8.1f %8.1f\n", when, (now.malloced - start.malloced) / 1e6,
                (now.malloced - start.malloced) * perRow, (now.resident - start.resident) * perRow, cursorBytes * perRow,
                double(RowidBlockPool::Shared().idleBytes()) * perRow,
                double(sqlite3_memory_used() - sqliteStart) * perRow);
}

void printRatio(const char* what, const Timings& engine, const Timings& floor, const char* unit, double scale,
                const char* target)
{
    std::printf("  %-34s engine ", what);
    printTimes(engine, scale, 8, 3);
    std::printf(" %s   floor ", unit);
    printTimes(floor, scale, 8, 3);
    std::printf(" %s   ratio ", unit);
    printTimes(ratios(engine, floor), 1, 5, 2);
    std::printf("%s\n", target);
}

} // namespace

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? atoi(argv[1]) : 1000000;
    const QString path = QDir::temp().filePath(QStringLiteral("vantorra-bench-%1.vdb").arg(entries));
    std::printf("Directory of %d entries: %s\n", entries, qPrintable(path));
    const double built = buildSyntheticDirectory(path, entries);
    if (built > 0)
        std::printf("  built by the directory builder in %.1f s\n", built);

    DatabaseEngine::Init(3145728);
    VDatabase db;
    db.Open(FolderItem(path));
    int error = 0;
    QString errorText;
    const std::shared_ptr<Connection> floorConnection = Connection::Open(FolderItem(path), error, errorText);
    if (db.ErrNumber() || !floorConnection) {
        std::printf("cannot open: %s%s\n", qPrintable(db.ErrString()), qPrintable(errorText));
        return 1;
    }
    sqlite3* raw = floorConnection->handle();
    std::printf("Floors: SQLite on a connection opened as the engine opens its own, statements prepared once.\n");

    const QString all = QStringLiteral("SELECT * FROM [data] ORDER BY [Data].[_ILast|Name], [Data].[_IFirst|Name]");

    // 0. What the process gains with Show All, before anything else has run
    // on the engine's connection: after the first, after a second made
    // while the first is held and replacing it (as the window replaces its
    // cursor), after more of them, and after the last is released.
    {
        const ProcessMemory start = ProcessMemory::now();
        const qint64 sqliteStart = sqlite3_memory_used();
        VCursorPtr shown = db.SqlSelect(all, 1, 2, 2);
        const int records = shown->RecordCount();
        auto held = [&shown] { return shown ? shown->BytesPerRecord() * shown->RecordCount() : 0.0; };
        std::printf("\nMemory the process gains with Show All (%d records), bytes per record\n", records);
        std::printf("  %-36s %7s %8s %9s %8s %8s %8s\n", "", "MB", "malloc", "resident", "cursor", "pool", "SQLite");
        printGrowth("after the first", start, sqliteStart, records, held());
        shown = db.SqlSelect(all, 1, 2, 2);
        sink = shown->RecordCount();
        printGrowth("after a second, replacing it", start, sqliteStart, records, held());
        for (int more = 0; more < 8; ++more) {
            shown = db.SqlSelect(all, 1, 2, 2);
            sink = shown->RecordCount();
        }
        printGrowth("after 8 more, each replacing one", start, sqliteStart, records, held());
        shown.reset();
        printGrowth("after the last is released", start, sqliteStart, records, held());
        // Short results, as searches give them. One of up to 64 records
        // stays with its statement's plan, so it is never released and
        // tells the pool nothing; a longer one that fills no block of its
        // own, released, tells it that the lists asked for are small now.
        auto shortResults = [&](int size) {
            for (int search = 0; search < int(RowidBlockPool::kRecentResults); ++search)
                sink = db.SqlSelect(QStringLiteral("SELECT * FROM [data] WHERE rowid <= %1").arg(size + search), 1, 2, 2)
                           ->RecordCount();
        };
        shortResults(10);
        printGrowth("after 8 results of 10 let go", start, sqliteStart, records, held());
        shortResults(100);
        printGrowth("after 8 results of 100 let go", start, sqliteStart, records, held());
        std::printf("  MB, and malloc per record: bytes the allocator has handed out and not had back, anyone's\n"
                    "    (mallinfo2). resident: the process's pages in memory (/proc/self/statm), freed ones the\n"
                    "    allocator keeps included (low when this run built the directory: its freed memory is\n"
                    "    reused). Of the malloc growth: cursor, the rowid list the held cursor counts as its own\n"
                    "    (what it reports as bytes per record); pool, blocks of released lists kept for the\n"
                    "    next list to fill; SQLite, the engine's page cache and statements (sqlite3_memory_used),\n"
                    "    bounded by its cache size whatever the number of records.\n");
    }

    // 1. All entries in the default order, up to a known record count: a
    // loop of fresh Show Alls, each made while the one before is still held
    // and that one released as the new one replaces it, inside the timed
    // work, as the window's cursor is replaced: the new cursor cannot reuse
    // the memory of the one it replaces.
    const Statement ordered = prepareOnce(raw, "SELECT rowid FROM DATA ORDER BY [_ILast|Name], [_IFirst|Name]");
    constexpr int kShowAlls = 20;
    Timings engineAll, floorAll, engineLoop, floorLoop;
    long engineFaults = 0, floorFaults = 0;
    // One of each first, not counted: the first walk fills SQLite's cache,
    // and the first cursor is the result the first counted one replaces.
    walk(ordered.get());
    VCursorPtr cursor = db.SqlSelect(all, 1, 2, 2);
    for (int round = 0; round < 3; ++round) {
        // The floor and the engine take turns run by run, so that a busy
        // machine weighs on both loops alike.
        double engineSum = 0, floorSum = 0;
        engineFaults = floorFaults = 0;
        for (int run = 0; run < kShowAlls; ++run) {
            long faults = minorFaults();
            Stopwatch floorWatch;
            walk(ordered.get());
            const double floor = floorWatch.seconds();
            floorFaults += minorFaults() - faults;
            floorSum += floor;
            floorAll.add(floor);

            faults = minorFaults();
            Stopwatch engineWatch;
            cursor = db.SqlSelect(all, 1, 2, 2);
            sink = cursor->RecordCount();
            const double engine = engineWatch.seconds();
            engineFaults += minorFaults() - faults;
            engineSum += engine;
            engineAll.add(engine);
        }
        floorLoop.add(floorSum);
        engineLoop.add(engineSum);
    }
    std::printf("\nAll entries, default sort: SqlSelect to RecordCount (%d records), replacing the cursor before;"
                " min / median\n",
                cursor->RecordCount());
    printRatio("against the ordered rowid scan", engineAll, floorAll, "s ", 1, " (target <= 1.15)");
    printRatio("20 fresh ones in a loop", engineLoop, floorLoop, "s ", 1, " (target <= 1.15)");
    std::printf("  page faults in the last loop: engine %ld, floor %ld\n", engineFaults, floorFaults);
    std::printf("  memory held by the cursor, by its own count: %.1f bytes per record (target <= 16);"
                " the process's growth is above\n",
                cursor->BytesPerRecord());

    // 2. Random rows, every field read, as the grid asks for them.
    QRandomGenerator random(99);
    std::vector<int> rows(1000);
    for (int& r : rows)
        r = 1 + int(random.bounded(cursor->RecordCount()));
    std::vector<qint64> orderedIds;
    collect(ordered.get(), orderedIds);
    const Statement byRowid = prepareOnce(raw, "SELECT * FROM DATA WHERE rowid = ?1");
    Timings engineRow, floorRow;
    for (int run = -1; run < 7; ++run) { // the first run, not counted, warms the caches
        {
            Stopwatch watch;
            for (int r : rows) {
                cursor->Position(r);
                for (int f = 1; f <= cursor->FieldCount(); ++f)
                    sink = cursor->Field(f)->GetString().size();
            }
            if (run >= 0)
                engineRow.add(watch.seconds() / double(rows.size()));
        }
        Stopwatch watch;
        for (int r : rows)
            readRow(byRowid.get(), orderedIds[size_t(r - 1)]);
        if (run >= 0)
            floorRow.add(watch.seconds() / double(rows.size()));
    }
    std::printf("\n1,000 rows at random positions, every field read\n");
    printRatio("against SQLite by rowid, per row", engineRow, floorRow, "us", 1e6, " (target well under 1000 us)");
    return 0;
}
