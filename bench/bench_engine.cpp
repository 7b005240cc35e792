// The engine layer on a directory of a million entries, each figure beside
// SQLite's own work on the same query: the all-entries statement, rows read
// at random positions, the search's binary-search probes, and the memory a
// cursor holds per record.
#include "Stopwatch.h"
#include "SyntheticDirectory.h"

#include "cipher/Blowfish.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "engine/VDatabase.h"

#include <QDir>
#include <QRandomGenerator>
#include <cstdio>
#include <sqlite3.h>

namespace {

volatile qsizetype sink;

// SQLite walking a statement to its end, reading the first column.
double sqliteWalk(sqlite3* db, const char* sql, qint64* rows = nullptr)
{
    Stopwatch watch;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    qint64 n = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        sink = sqlite3_column_int64(stmt, 0);
        ++n;
    }
    sqlite3_finalize(stmt);
    if (rows)
        *rows = n;
    return watch.seconds();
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
    DatabaseEngine::ThrowExceptions(false);
    VDatabase db;
    db.Open(FolderItem(path));
    if (db.ErrNumber()) {
        std::printf("cannot open: %s\n", qPrintable(db.ErrString()));
        return 1;
    }
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(raw, "PRAGMA cache_size = -3072", nullptr, nullptr, nullptr);

    // 1. All entries in the default order, up to a known record count.
    const QString all = QStringLiteral("SELECT * FROM [data] ORDER BY [Data].[_ILast|Name], [Data].[_IFirst|Name]");
    double best = 1e9, reference = 1e9;
    VCursorPtr cursor;
    for (int run = 0; run < 3; ++run) {
        reference = qMin(reference, sqliteWalk(raw, "SELECT rowid FROM DATA ORDER BY [_ILast|Name], [_IFirst|Name]"));
        Stopwatch watch;
        cursor = db.SqlSelect(all, 1, 2, 2);
        sink = cursor->RecordCount();
        best = qMin(best, watch.seconds());
    }
    std::printf("\nAll entries, default sort, SqlSelect to RecordCount (%d records)\n", cursor->RecordCount());
    std::printf("  cursor %8.3f s   SQLite ordered rowid scan %8.3f s   ratio %.2f (target <= 2)\n", best, reference,
                best / reference);
    std::printf("  memory held by the cursor: %.1f bytes per record (target <= 16)\n", cursor->BytesPerRecord());

    // 2. Random rows, every field read, as the grid asks for them.
    QRandomGenerator random(99);
    std::vector<int> rows(1000);
    for (int& r : rows)
        r = 1 + int(random.bounded(cursor->RecordCount()));
    Blowfish fish;
    fish.Key(MemoryBlock::FromString(directory::convKey(QStringLiteral("Last Name"), QStringLiteral("First Name"))));
    Stopwatch rowWatch;
    QString plain;
    for (int r : rows) {
        cursor->Position(r);
        for (int f = 1; f <= cursor->FieldCount(); ++f) {
            const QString stored = cursor->Field(f)->GetString();
            sink = stored.size();
        }
    }
    const double perRow = rowWatch.seconds() / double(rows.size());
    // SQLite fetching the same rows by rowid and reading their columns.
    std::vector<qint64> rowids;
    {
        VCursorPtr ids = db.SqlSelect(QStringLiteral("SELECT rowid FROM [data] ORDER BY [Data].[_ILast|Name], [Data].[_IFirst|Name]"));
        for (int r : rows) {
            ids->Position(r);
            rowids.push_back(ids->Field(1)->GetString().toLongLong());
        }
    }
    Stopwatch directWatch;
    sqlite3_stmt* byRowid = nullptr;
    sqlite3_prepare_v2(raw, "SELECT * FROM DATA WHERE rowid = ?", -1, &byRowid, nullptr);
    for (qint64 id : rowids) {
        sqlite3_bind_int64(byRowid, 1, id);
        if (sqlite3_step(byRowid) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(byRowid); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(byRowid, c));
                sink = QString::fromUtf8(text, sqlite3_column_bytes(byRowid, c)).size();
            }
        sqlite3_reset(byRowid);
    }
    sqlite3_finalize(byRowid);
    const double directPerRow = directWatch.seconds() / double(rowids.size());
    std::printf("\n1,000 rows at random positions, every field read\n");
    std::printf("  cursor %8.1f us per row   SQLite by rowid %8.1f us per row (target well under 1000 us)\n",
                perRow * 1e6, directPerRow * 1e6);

    // 3. The rank finder's pattern: an ordered result and 20 probes.
    const QString ordered = QStringLiteral("SELECT * FROM [DATA] ORDER BY [_ITown]");
    double probeBest = 1e9, scanReference = 1e9;
    for (int run = 0; run < 3; ++run) {
        scanReference = qMin(scanReference, sqliteWalk(raw, "SELECT rowid FROM DATA ORDER BY [_ITown]"));
        Stopwatch watch;
        VCursorPtr finder = db.SqlSelect(ordered, 1, 2, 1);
        int lo = 0, hi = finder->RecordCount();
        finder->FirstRecord();
        for (int probe = 0; probe < 20; ++probe) {
            const int mid = lo + (hi - lo) / 2;
            finder->Position(mid + 1);
            fish.DecryptString(finder->Field(QStringLiteral("Town"))->GetString(), plain);
            (probe % 2 ? lo : hi) = mid;
        }
        probeBest = qMin(probeBest, watch.seconds());
    }
    std::printf("\nOrdered by [_ITown], then 20 binary-search probes\n");
    std::printf("  cursor %8.3f s   SQLite ordered rowid scan %8.3f s   ratio %.2f (target <= 2)\n", probeBest,
                scanReference, probeBest / scanReference);

    sqlite3_close(raw);
    return 0;
}
