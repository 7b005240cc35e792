// The search on a synthetic directory (a million entries unless told), each
// figure beside its floor: the same work done by SQLite on a connection
// opened exactly as the engine opens its own (Connection::Open: read-only,
// immutable, read not mapped, the engine's cache), its statement prepared once.
//   - The rank finder's lookups: the first on a table and key, on a freshly
//     opened directory, beside the ordered rowid scan it has to make; and
//     the same lookup in a later search, which costs its probes only. With
//     the values each lookup deciphered.
//   - Searches, each built (its lookups included), run and counted, beside
//     the statement's own work as SQLite does it best (the rowids of its
//     result, in its order) and beside Show All Entries: three fields, "*",
//     a quarter of the entries by a field outside the default order, a town
//     of the related table alone, and the header clicks on that result.
// Every figure is the best of several rounds in which the pieces take turns,
// so that a busy machine weighs on figure and floor alike.
//
//     bench_search [ENTRIES]   builds /tmp/vantorra-bench-search-ENTRIES.vdb once
#include "Stopwatch.h"
#include "SyntheticDirectory.h"
#include "support/CountingFinder.h"
#include "support/TestServices.h"

#include "engine/Connection.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "engine/KeptOrders.h"
#include "engine/SelectRewriter.h"
#include "search/FindInCrypt.h"
#include "search/SearchSQL.h"

#include <QDir>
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

// SQLite walking a statement prepared once to its end, reading its first
// column: the floor of any work that lists a result's rows in its order.
class Walk {
public:
    Walk(sqlite3* db, const QString& sql, const std::vector<SqlValue>& values = {}) : mValues(values)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &mStmt, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "cannot prepare %s: %s\n", utf8.constData(), sqlite3_errmsg(db));
        for (size_t i = 0; i < mValues.size(); ++i) {
            if (const auto* number = std::get_if<qint64>(&mValues[i])) {
                sqlite3_bind_int64(mStmt, int(i) + 1, *number);
            } else {
                const QByteArray& text = std::get<QByteArray>(mValues[i]);
                sqlite3_bind_text(mStmt, int(i) + 1, text.constData(), int(text.size()), SQLITE_STATIC);
            }
        }
    }
    ~Walk() { sqlite3_finalize(mStmt); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    void operator()() const
    {
        while (sqlite3_step(mStmt) == SQLITE_ROW)
            sink = qsizetype(sqlite3_column_int64(mStmt, 0));
        sqlite3_reset(mStmt);
    }

private:
    std::vector<SqlValue> mValues;
    sqlite3_stmt* mStmt = nullptr;
};

// SQLite listing the rowids of a statement's result in its order: the
// statement's own conditions and sort, as the engine's identity scan has
// them, its values bound.
std::unique_ptr<Walk> floorOf(sqlite3* db, const QString& sql)
{
    const std::optional<SelectSplit> split =
        SplitSelect(sql, [](const QString&) { return std::optional<QString>(QStringLiteral("rowid")); });
    return split ? std::make_unique<Walk>(db, split->identitySql, split->identityValues) : std::make_unique<Walk>(db, sql);
}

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
// screenful of rows read and deciphered when asked for.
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

// The statement after a click on the header of `column`, as the grid makes
// it: everything from the first ORDER BY on gives way to the column's key.
QString headerClick(const QString& sql, const QString& column)
{
    const qsizetype orderBy = sql.indexOf(QStringLiteral("ORDER BY"));
    return sql.left(orderBy) + QStringLiteral("ORDER BY [") + directory::OrderKeyColumn(column) + u']';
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
    std::printf("Floors: SQLite on a connection opened as the engine opens its own, statements prepared once.\n");

    // 1. Lookups. The first on a table and key reads its order: on a
    // directory opened for it, so that nothing is kept yet. A later search
    // on the same field finds the order kept and costs its probes.
    const QString town = QStringLiteral("Town"), name = QStringLiteral("Last|Name");
    const Walk townScan(raw, QStringLiteral("SELECT rowid FROM [DATA] ORDER BY [_ITown]"));
    const Walk nameScan(raw, QStringLiteral("SELECT rowid FROM [DATA] ORDER BY [_ILast|Name]"));
    TestServices fresh;
    int counted[4] = {};
    auto reopen = [&] { fresh.OpenDirectory(path, QStringLiteral("Last Name"), QStringLiteral("First Name")); };
    auto lookup = [&](TestServices& services, int slot, std::function<qint32(FindInCrypt&)> operation) {
        return [&services, &counted, slot, operation] {
            CountingFinder finder(services);
            finder.m_pDB = services.mDatabase;
            finder.cryptFish = services.AppFish;
            finder.OpenTable(QStringLiteral("DATA"));
            sink = operation(finder);
            counted[slot] = finder.decipherments;
        };
    };
    auto exactTown = [&](FindInCrypt& f) { return f.FindExact(town, QStringLiteral("Córdoba"), 0); };
    auto partialName = [&](FindInCrypt& f) { return f.FindPartial(name, QStringLiteral("Becker12"), 0); };
    // The repeated lookups find the orders that their first rounds kept.
    // A directory opened afresh maps its pages afresh: the floor of a first
    // lookup is the scan on a connection opened for it too.
    std::shared_ptr<Connection> freshFloor;
    std::unique_ptr<Walk> freshScan;
    auto reopenFloor = [&](const char* key) {
        return [&freshFloor, &freshScan, &path, key] {
            freshScan.reset();
            int number = 0;
            QString text;
            freshFloor = Connection::Open(FolderItem(path), number, text);
            freshScan = std::make_unique<Walk>(freshFloor->handle(),
                                               QStringLiteral("SELECT rowid FROM [DATA] ORDER BY [%1]").arg(key));
        };
    };
    auto walkFresh = [&] { (*freshScan)(); };
    const std::vector<double> t = bestOf({
        std::cref(townScan),
        std::cref(nameScan),
        reopenFloor("_ITown"),
        walkFresh,
        reopen,
        lookup(fresh, 0, exactTown),
        reopenFloor("_ILast|Name"),
        walkFresh,
        reopen,
        lookup(fresh, 1, partialName),
        lookup(app, 2, exactTown),
        lookup(app, 3, partialName),
    });
    const double lookups[] = {t[5], t[9], t[10], t[11]};
    const double lookupFloors[] = {t[3], t[7], t[0], t[1]};
    const int bound = int(std::ceil(std::log2(entries)));
    std::printf("\nRank finder lookups (bound: %d passes, %d decipherments; orders kept within %d MiB)\n", bound,
                bound + 2, int(KeptOrders::kBudgetBytes >> 20));
    std::printf("  floors: the ordered rowid scan of DATA by the key, on a connection opened for it (first)\n"
                "  or on one that has read it before (repeated)\n");
    const char* titles[] = {"first    FindExact(Town, Córdoba)", "first    FindPartial(Last Name, Becker12)",
                            "repeated FindExact(Town, Córdoba)", "repeated FindPartial(Last Name, Becker12)"};
    for (int l = 0; l < 4; ++l) {
        std::printf("  %-42s %9.5f s   floor %8.4f s   ratio %.3f (target: %s)   %d decipherments\n", titles[l],
                    lookups[l], lookupFloors[l], lookups[l] / lookupFloors[l], l < 2 ? "<= 1.2" : "its probes, far below",
                    counted[l]);
    }

    // 2. Searches, built, run and counted, beside their own floors and
    // beside Show All Entries.
    const QString all = QStringLiteral("SELECT * FROM [data] ORDER BY ") + app.mDefaultSort;
    const QList<Choice> three = {
        {QStringLiteral("DATA"), name, QStringLiteral("\"Becker12*\"")},
        {QStringLiteral("DATA"), town, QStringLiteral("\"Córdoba\"")},
        {QStringLiteral("Addresses"), QStringLiteral("City"), QStringLiteral("\"Aarhus\"-\"Bordeaux\"")}};
    const QList<Choice> everything = {{QStringLiteral("DATA"), name, QStringLiteral("\"*\"")}};
    const QList<Choice> quarter = {
        {QStringLiteral("DATA"), QStringLiteral("Region"), QStringLiteral("\"Region 0\"-\"Region 17\"")}};
    const QList<Choice> related = {{QStringLiteral("Addresses"), QStringLiteral("City"), QStringLiteral("\"Córdoba\"")}};

    struct Search {
        const char* title;
        QList<Choice> chosen;
        bool screenful;
        QString clickedColumn; // empty: the search itself
        const char* target;
    };
    const std::vector<Search> searches = {
        {"three fields, 40 rows read and deciphered", three, true, {}, ""},
        {"* on Last Name", everything, false, {}, "<= 2"},
        {"Region 0 to Region 17 (a quarter)", quarter, false, {}, "<= 1.5"},
        {"City Córdoba (a related table alone)", related, false, {}, "<= 3"},
        {"  its header click on City", related, false, QStringLiteral("City"), "<= 3"},
        {"  its header click on Last Name", related, false, QStringLiteral("Last Name"), "<= 3"},
        {"  its header click on Town", related, false, QStringLiteral("Town"), "<= 3"},
    };
    std::vector<QString> statements;
    std::vector<std::unique_ptr<Walk>> floors;
    for (const Search& search : searches) {
        QString sql = SearchSQL::Build(fields(search.chosen), app, {});
        if (!search.clickedColumn.isEmpty())
            sql = headerClick(sql, search.clickedColumn);
        statements.push_back(sql);
        floors.push_back(floorOf(raw, sql));
    }
    const std::unique_ptr<Walk> allFloor = floorOf(raw, all);
    std::vector<int> found(searches.size() + 1);
    std::vector<std::function<void()>> work = {std::cref(*allFloor), [&] { found[0] = runAsTheGrid(app, all, false); },
                                               std::cref(townScan)};
    for (size_t s = 0; s < searches.size(); ++s) {
        work.push_back(std::cref(*floors[s]));
        work.push_back([&, s] {
            const Search& search = searches[s];
            // A search builds its statement each time; a header click takes
            // the one its search built.
            const QString sql = search.clickedColumn.isEmpty() ? SearchSQL::Build(fields(search.chosen), app, {})
                                                               : statements[s];
            found[s + 1] = runAsTheGrid(app, sql, search.screenful);
        });
    }
    const std::vector<double> r = bestOf(work);
    const double showAll = r[1], scan = r[2];
    std::printf("\nSearches: the statement built (lookups included) and run, its records counted; the floor is\n"
                "SQLite listing the rowids of the same result in its order\n");
    std::printf("  %-44s %8.4f s   floor %8.4f s   ratio %.2f   %8d records\n", "Show All Entries", showAll, r[0],
                showAll / r[0], found[0]);
    for (size_t s = 0; s < searches.size(); ++s) {
        const double figure = r[4 + 2 * s], floor = r[3 + 2 * s];
        std::printf("  %-44s %8.4f s   floor %8.4f s   ratio %.2f   %8d records   ", searches[s].title, figure, floor,
                    figure / floor, found[s + 1]);
        if (*searches[s].target)
            std::printf("to Show All %.2f (target %s)\n", figure / showAll, searches[s].target);
        else
            std::printf("to the scan of DATA by _ITown (%.4f s) %.2f (target <= 4)\n", scan, figure / scan);
    }

    // 3. The quarter search as the first search on a freshly opened
    // directory: its lookups read the order of Region first.
    const std::vector<double> q = bestOf({
        [&] { found[0] = runAsTheGrid(app, all, false); },
        [&] {
            fresh.OpenDirectory(path, QStringLiteral("Last Name"), QStringLiteral("First Name"));
            sink = runAsTheGrid(fresh, SearchSQL::Build(fields(quarter), fresh, {}), false);
        },
    });
    std::printf("\nThe quarter search as the first search on a freshly opened directory\n");
    std::printf("  %-44s %8.4f s   Show All %8.4f s   to Show All %.2f\n", "Region 0 to Region 17 (a quarter)", q[1],
                q[0], q[1] / q[0]);
    return 0;
}
