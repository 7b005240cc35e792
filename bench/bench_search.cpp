// The search on a directory of a million entries, each figure beside SQLite's
// own ordered rowid scan of the same table and key (connection opened as the
// engine opens it: read-only, immutable, the engine's cache; the statement
// prepared once) or beside Show All Entries:
//   - the lookups of one search by the rank finder, the first on a table and
//     key and the ones after it, with the passes and decipherments each made;
//   - a search of three fields (a beginning and a whole value of DATA, a
//     range of a related table): the statement built and run, its records
//     counted, the first screenful read and deciphered;
//   - the search of "*" and a search finding a quarter of the entries by a
//     field outside the default order, each built, run and counted.
// Every figure is the best of several rounds in which the pieces take turns,
// so that a busy machine weighs on all of them alike.
//
//     bench_search [ENTRIES]   builds /tmp/vantorra-bench-search-ENTRIES.vdb once
#include "Stopwatch.h"
#include "SyntheticDirectory.h"
#include "support/TestServices.h"

#include "engine/Connection.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "search/FindInCrypt.h"
#include "search/SearchSQL.h"

#include <QDir>
#include <QUrl>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <tuple>

namespace {

volatile qsizetype sink;
constexpr int kRounds = 7;
constexpr int kScreenful = 40;

// SQLite walking the rowids of a table in the order of a key, with a
// statement prepared once.
class OrderedScan {
public:
    OrderedScan(sqlite3* db, const QString& table, const QString& key)
    {
        const QByteArray sql = QStringLiteral("SELECT rowid FROM [%1] ORDER BY [%2]").arg(table, key).toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &mStmt, nullptr);
    }
    ~OrderedScan() { sqlite3_finalize(mStmt); }
    OrderedScan(const OrderedScan&) = delete;
    OrderedScan& operator=(const OrderedScan&) = delete;

    void operator()() const
    {
        while (sqlite3_step(mStmt) == SQLITE_ROW)
            sink = qsizetype(sqlite3_column_int64(mStmt, 0));
        sqlite3_reset(mStmt);
    }

private:
    sqlite3_stmt* mStmt = nullptr;
};

// The best time of each piece of work over the rounds.
std::vector<double> bestOf(const std::vector<std::function<void()>>& work)
{
    std::vector<double> best(work.size(), 1e30);
    for (int round = 0; round < kRounds; ++round) {
        for (size_t w = 0; w < work.size(); ++w) {
            Stopwatch watch;
            work[w]();
            best[w] = std::min(best[w], watch.seconds());
        }
    }
    return best;
}

using Choice = std::tuple<QString, QString, QString>; // table, field, value list

QList<SearchFieldPtr> fields(const QList<Choice>& chosen)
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
    // The floors' connection, opened exactly as the engine opens its own.
    int error = 0;
    QString errorText;
    const std::shared_ptr<Connection> floorConnection = Connection::Open(FolderItem(path), error, errorText);
    if (!floorConnection) {
        std::printf("cannot open: %s\n", qPrintable(errorText));
        return 1;
    }
    sqlite3* raw = floorConnection->handle();
    const OrderedScan townScan(raw, QStringLiteral("DATA"), QStringLiteral("_ITown"));
    const OrderedScan nameScan(raw, QStringLiteral("DATA"), QStringLiteral("_ILast|Name"));
    const OrderedScan cityScan(raw, QStringLiteral("Addresses"), QStringLiteral("_ICity"));

    // 1. The lookups of one search: the first on each table and key reads
    // its order, the ones after it use what the first read.
    const QString town = QStringLiteral("Town"), name = QStringLiteral("Last|Name");
    std::unique_ptr<FindInCrypt> finder;
    std::pair<int, int> counts[4];
    auto lookup = [&](int slot, std::function<qint32(FindInCrypt&)> operation) {
        return [&finder, &counts, slot, operation] {
            sink = operation(*finder);
            counts[slot] = {finder->LastPasses(), finder->LastDecipherments()};
        };
    };
    const std::vector<double> t = bestOf({
        std::cref(townScan),
        std::cref(nameScan),
        std::cref(cityScan),
        [&] {
            finder = std::make_unique<FindInCrypt>(app);
            finder->m_pDB = app.mDatabase;
            finder->cryptFish = app.AppFish;
            finder->OpenTable(QStringLiteral("DATA"));
        },
        lookup(0, [&](FindInCrypt& f) { return f.FindExact(town, QStringLiteral("Córdoba"), 0); }),
        lookup(1, [&](FindInCrypt& f) { return f.FindPartial(name, QStringLiteral("Becker12"), 0); }),
        lookup(2, [&](FindInCrypt& f) { return f.FindLastPartial(name, QStringLiteral("Becker12"), 0); }),
        lookup(3, [&](FindInCrypt& f) { return f.FindExact(town, QStringLiteral("Esbjerg"), 0); }),
    });
    std::printf("\nSQLite ordered rowid scans: DATA by _ITown %.3f s, DATA by _ILast|Name %.3f s, "
                "Addresses by _ICity %.3f s\n",
                t[0], t[1], t[2]);
    const int bound = int(std::ceil(std::log2(entries)));
    std::printf("\nRank finder lookups of one search (bound: %d passes, %d decipherments)\n", bound, bound + 2);
    const char* titles[] = {"first   FindExact(Town, Córdoba)", "first   FindPartial(Last Name, Becker12)",
                            "further FindLastPartial(Last Name, Becker12)", "further FindExact(Town, Esbjerg)"};
    const double scans[] = {t[0], t[1], t[1], t[0]};
    for (int l = 0; l < 4; ++l) {
        std::printf("  %-46s %8.4f s  ratio to its scan %.3f (target: first <= 1.2, further far below)  "
                    "%d passes, %d decipherments\n",
                    titles[l], t[size_t(4 + l)], t[size_t(4 + l)] / scans[l], counts[l].first, counts[l].second);
    }

    // 2. Searches, beside the scan and Show All Entries.
    const QString all = QStringLiteral("SELECT * FROM [data] ORDER BY ") + app.mDefaultSort;
    const QList<Choice> three = {
        {QStringLiteral("DATA"), name, QStringLiteral("\"Becker12*\"")},
        {QStringLiteral("DATA"), town, QStringLiteral("\"Córdoba\"")},
        {QStringLiteral("Addresses"), QStringLiteral("City"), QStringLiteral("\"Aarhus\"-\"Bordeaux\"")}};
    const QList<Choice> everything = {{QStringLiteral("DATA"), name, QStringLiteral("\"*\"")}};
    const QList<Choice> quarter = {
        {QStringLiteral("DATA"), QStringLiteral("Region"), QStringLiteral("\"Region 0\"-\"Region 17\"")}};
    int found[4] = {};
    auto search = [&](int slot, const QList<Choice>& chosen, bool screenful) {
        return [&app, &found, slot, chosen, screenful] {
            found[slot] = runAsTheGrid(app, SearchSQL::Build(fields(chosen), app, {}), screenful);
        };
    };
    const std::vector<double> s = bestOf({
        std::cref(townScan),
        [&] { found[0] = runAsTheGrid(app, all, false); },
        search(1, three, true),
        search(2, everything, false),
        search(3, quarter, false),
    });
    std::printf("\nSearches: the statement built and run, its records counted\n");
    std::printf("  SQLite ordered rowid scan of DATA by _ITown  %8.3f s\n", s[0]);
    std::printf("  Show All Entries                             %8.3f s   %7d records\n", s[1], found[0]);
    std::printf("  three fields, %d rows read and deciphered    %8.3f s   %7d records   ratio to the scan %.2f "
                "(target <= 4)\n",
                kScreenful, s[2], found[1], s[2] / s[0]);
    std::printf("  * on Last Name                               %8.3f s   %7d records   ratio to Show All %.2f "
                "(target <= 2)\n",
                s[3], found[2], s[3] / s[1]);
    std::printf("  Region 0 to Region 17 (a quarter)            %8.3f s   %7d records   ratio to Show All %.2f "
                "(target <= 2)\n",
                s[4], found[3], s[4] / s[1]);

    return 0;
}
