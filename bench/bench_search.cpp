// The search on a directory of a million entries, each figure beside SQLite's
// own ordered rowid scan of the same table and key (connection opened as the
// engine opens it: read-only, immutable, the engine's cache; the statement
// prepared once):
//   - single lookups of the rank finder, the first on a table and key and the
//     ones after it, with the passes and decipherments each one made;
//   - a search of three fields (a whole value, a beginning, a range of a
//     related table): the statement built and run, the count known and the
//     first screenful read and deciphered;
//   - the search of "*" and a search finding a quarter of the entries by a
//     field outside the default order, beside Show All Entries.
//
//     bench_search [ENTRIES]   builds /tmp/vantorra-bench-search-ENTRIES.vdb once
#include "Stopwatch.h"
#include "SyntheticDirectory.h"
#include "support/TestServices.h"

#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "search/FindInCrypt.h"
#include "search/SearchSQL.h"

#include <QDir>
#include <QUrl>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>

namespace {

volatile qsizetype sink;
constexpr int kRuns = 5;
constexpr int kScreenful = 40;

// A connection opened as the engine opens its directory.
sqlite3* openAsTheEngine(const QString& path)
{
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3* db = nullptr;
    sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -3072", nullptr, nullptr, nullptr);
    return db;
}

// The best time of SQLite walking the rowids of a table in the order of a
// key, the statement prepared once.
double orderedScan(sqlite3* db, const QString& table, const QString& key)
{
    const QByteArray sql = QStringLiteral("SELECT rowid FROM [%1] ORDER BY [%2]").arg(table, key).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        Stopwatch watch;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            sink = qsizetype(sqlite3_column_int64(stmt, 0));
        sqlite3_reset(stmt);
        best = std::min(best, watch.seconds());
    }
    sqlite3_finalize(stmt);
    return best;
}

template <typename Work>
double best(Work&& work)
{
    double fastest = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        Stopwatch watch;
        work();
        fastest = std::min(fastest, watch.seconds());
    }
    return fastest;
}

// A statement run as the grid runs it: the cursor, its count, and the first
// screenful of rows read and deciphered.
int runAsTheGrid(TestServices& app, const QString& sql, bool screenful)
{
    const VCursorPtr cursor = app.mDatabase->SqlSelect(sql, 1, 2, 2);
    if (!cursor)
        return -1;
    const int count = cursor->RecordCount();
    QString plain;
    for (int row = 1; screenful && row <= std::min(count, kScreenful); ++row) {
        cursor->Position(row);
        for (int f = 1; f <= cursor->FieldCount(); ++f) {
            const VField* field = cursor->Field(f);
            if (!field->Name().startsWith(directory::kOrderKeyPrefix))
                app.AppFish->DecryptString(field->GetString(), plain);
            sink = plain.size();
        }
    }
    return count;
}

QList<SearchFieldPtr> fields(const QList<std::tuple<QString, QString, QString>>& chosen)
{
    QList<SearchFieldPtr> options;
    for (const auto& [table, field, value] : chosen) {
        auto option = std::make_shared<SearchField>();
        option->Table = table;
        option->Field = field;
        option->Value = value;
        options << option;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? atoi(argv[1]) : 1000000;
    const QString path = QDir::temp().filePath(QStringLiteral("vantorra-bench-search-%1.vdb").arg(entries));
    std::printf("Directory of %d entries: %s\n", entries, qPrintable(path));
    if (const double built = buildSyntheticDirectory(path, entries); built > 0)
        std::printf("  built by the directory builder in %.1f s\n", built);

    DatabaseEngine::Init(3145728);
    DatabaseEngine::ThrowExceptions(false);
    TestServices app;
    if (!app.OpenDirectory(path, QStringLiteral("Last Name"), QStringLiteral("First Name"))) {
        std::printf("cannot open: %s\n", qPrintable(app.mDatabase->ErrString()));
        return 1;
    }
    sqlite3* raw = openAsTheEngine(path);
    const double townScan = orderedScan(raw, QStringLiteral("DATA"), QStringLiteral("_ITown"));
    const double nameScan = orderedScan(raw, QStringLiteral("DATA"), QStringLiteral("_ILast|Name"));
    const double cityScan = orderedScan(raw, QStringLiteral("Addresses"), QStringLiteral("_ICity"));
    std::printf("\nSQLite ordered rowid scans: DATA by _ITown %.3f s, DATA by _ILast|Name %.3f s, "
                "Addresses by _ICity %.3f s\n",
                townScan, nameScan, cityScan);

    // 1. Lookups of one search: the first on each table and key reads its
    // order, the others use it.
    std::printf("\nRank finder lookups (bound: %d passes, %d decipherments)\n", int(std::ceil(std::log2(entries))),
                int(std::ceil(std::log2(entries))) + 2);
    struct Lookup {
        const char* title;
        const char* operation;
        QString field;
        QString value;
        double scan;
    };
    const QList<Lookup> lookups = {
        {"first   FindExact(Town, Córdoba)", "Exact", QStringLiteral("Town"), QStringLiteral("Córdoba"), townScan},
        {"first   FindPartial(Last Name, Becker12)", "Partial", QStringLiteral("Last|Name"), QStringLiteral("Becker12"),
         nameScan},
        {"further FindLastPartial(Last Name, Becker12)", "LastPartial", QStringLiteral("Last|Name"),
         QStringLiteral("Becker12"), nameScan},
        {"further FindExact(Town, Esbjerg)", "Exact", QStringLiteral("Town"), QStringLiteral("Esbjerg"), townScan},
    };
    std::vector<double> times(size_t(lookups.size()), 1e30);
    std::vector<std::pair<int, int>> counts(size_t(lookups.size()));
    for (int run = 0; run < kRuns; ++run) {
        FindInCrypt finder(app);
        finder.m_pDB = app.mDatabase;
        finder.cryptFish = app.AppFish;
        finder.OpenTable(QStringLiteral("DATA"));
        for (qsizetype l = 0; l < lookups.size(); ++l) {
            const Lookup& lookup = lookups[l];
            const QString op = QString::fromLatin1(lookup.operation);
            Stopwatch watch;
            sink = op == QLatin1String("Exact")     ? finder.FindExact(lookup.field, lookup.value, 0)
                : op == QLatin1String("Partial") ? finder.FindPartial(lookup.field, lookup.value, 0)
                                                 : finder.FindLastPartial(lookup.field, lookup.value, 0);
            times[size_t(l)] = std::min(times[size_t(l)], watch.seconds());
            counts[size_t(l)] = {finder.LastPasses(), finder.LastDecipherments()};
        }
    }
    for (qsizetype l = 0; l < lookups.size(); ++l) {
        std::printf("  %-46s %8.4f s  ratio %.3f (target: first <= 1.2, further far below)  %d passes, %d "
                    "decipherments\n",
                    lookups[l].title, times[size_t(l)], times[size_t(l)] / lookups[l].scan, counts[size_t(l)].first,
                    counts[size_t(l)].second);
    }

    // 2. Three fields: a beginning and a whole value of DATA, a range of a
    // related table.
    const auto threeFields = [] {
        return fields({{QStringLiteral("DATA"), QStringLiteral("Last|Name"), QStringLiteral("\"Becker12*\"")},
                       {QStringLiteral("DATA"), QStringLiteral("Town"), QStringLiteral("\"Córdoba\"")},
                       {QStringLiteral("Addresses"), QStringLiteral("City"), QStringLiteral("\"Aarhus\"-\"Bordeaux\"")}});
    };
    int found = 0;
    const double three = best([&] { found = runAsTheGrid(app, SearchSQL::Build(threeFields(), app, {}), true); });
    std::printf("\nThree fields (Last Name Becker12*, Town Córdoba, Addresses.City Aarhus to Bordeaux): %d records\n",
                found);
    std::printf("  statement built, run, counted, %d rows read %8.3f s   SQLite ordered rowid scan (DATA by _ITown) "
                "%.3f s   ratio %.2f (target <= 4)\n",
                kScreenful, three, townScan, three / townScan);

    // 3. Show All Entries, "*" and a quarter of the entries.
    const QString all = QStringLiteral("SELECT * FROM [data] ORDER BY ") + app.mDefaultSort;
    int allCount = 0;
    const double showAll = best([&] { allCount = runAsTheGrid(app, all, false); });
    std::printf("\nShow All Entries, SqlSelect to RecordCount (%d records) %8.3f s\n", allCount, showAll);
    const auto searched = [&](const QString& field, const QString& value, const char* title) {
        int count = 0;
        const double seconds = best([&] {
            count = runAsTheGrid(app, SearchSQL::Build(fields({{QStringLiteral("DATA"), field, value}}), app, {}),
                                 false);
        });
        std::printf("  %-44s %8.3f s   %7d records   ratio to Show All %.2f (target <= 2)\n", title, seconds, count,
                    seconds / showAll);
    };
    searched(QStringLiteral("Last|Name"), QStringLiteral("\"*\""), "search of * on Last Name");
    searched(QStringLiteral("Region"), QStringLiteral("\"Region 0\"-\"Region 17\""),
             "search of Region 0 to Region 17 (a quarter)");

    sqlite3_close(raw);
    return 0;
}
