// The search on a synthetic directory (a million entries unless told), each
// figure beside its floor: the same work done by SQLite on a connection
// opened exactly as the engine opens its own (Connection::Open: read-only,
// immutable, read not mapped, the engine's cache), its statements prepared
// once. Every figure is given as min / median over rounds in which figure
// and floor take turns, so that a busy machine weighs on both; a ratio is
// taken round by round.
//   - The rank finder's lookups, with the values each deciphered: the first,
//     each time in a process of its own (this program started again) that
//     has opened the directory and done nothing else, and a repeated one in
//     this process. The floor finds the same key by itself, measured the
//     same way (the first in a process of its own that has opened its
//     connection and prepared its statements): a binary search over the key
//     values, one prepared index seek per probe, each probed value
//     deciphered and compared.
//   - Searches in this process on its warm connection, each built (its
//     lookups included), run and counted, its result held until the next one
//     replaces it as the grid holds its result, beside the statement's own
//     work as SQLite does it best (the rowids of its result, in its order)
//     and beside Show All Entries: three fields, "*" (which lists the same
//     rows as Show All, its floor), a quarter of the entries by a field
//     outside the default order, a town of the related table alone, and the
//     header clicks on that result.
//   - The first search, each time in a process of its own that has opened
//     the directory and done nothing else: the related table, the quarter
//     and "*", beside its floor in a process of its own that has opened its
//     connection and prepared the statement, and beside Show All in this
//     process, on its warm connection. Only the directory file's pages are
//     warm for them, in the system's file cache.
//   - The memory the process holds per directory row after ten different
//     searches and a Show All, over the freshly opened directory, measured
//     in a process of its own.
//
//     bench_search [ENTRIES]   builds /tmp/vantorra-bench-search-ENTRIES.vdb once
#include "PrepareOnce.h"
#include "Stopwatch.h"
#include "SyntheticDirectory.h"
#include "support/CountingFinder.h"
#include "support/TestServices.h"

#include "engine/Connection.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "engine/SelectRewriter.h"
#include "search/FindInCrypt.h"
#include "search/SearchSQL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <functional>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <tuple>
#include <unistd.h>

namespace {

volatile qsizetype sink;
constexpr int kRounds = 7;
constexpr int kScreenful = 40;
const QString kSort1 = QStringLiteral("Last Name"), kSort2 = QStringLiteral("First Name");

// SQLite walking a statement prepared once to its end, reading its first
// column: the floor of any work that lists a result's rows in its order.
class Walk {
public:
    Walk(sqlite3* db, const QString& sql, const std::vector<SqlValue>& values = {})
        : mValues(values), mStmt(prepareOnce(db, sql))
    {
        for (size_t i = 0; i < mValues.size(); ++i) {
            if (const auto* number = std::get_if<qint64>(&mValues[i])) {
                sqlite3_bind_int64(mStmt.get(), int(i) + 1, *number);
            } else {
                const QByteArray& text = std::get<QByteArray>(mValues[i]);
                sqlite3_bind_text(mStmt.get(), int(i) + 1, text.constData(), int(text.size()), SQLITE_STATIC);
            }
        }
    }

    void operator()() const
    {
        while (sqlite3_step(mStmt.get()) == SQLITE_ROW)
            sink = qsizetype(sqlite3_column_int64(mStmt.get(), 0));
        sqlite3_reset(mStmt.get());
    }

private:
    std::vector<SqlValue> mValues;
    Statement mStmt;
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

// SQLite finding the order key of the first value at or above a text by
// itself: a binary search over the key values of DATA's field, one index
// seek per probe with statements prepared once, each row it reaches
// deciphered once, upper-cased and compared as the finder compares.
class SeekFloor {
public:
    SeekFloor(sqlite3* db, const Blowfish& fish, const QString& field) : mFish(fish)
    {
        const QString key = QStringLiteral("[_I") + field + u']';
        mFrom = prepareOnce(db, QStringLiteral("SELECT [%1], %2 FROM [DATA] WHERE %2 >= ?1 ORDER BY %2 LIMIT 1")
                                    .arg(field, key));
        mTop = prepareOnce(db, QStringLiteral("SELECT %1 FROM [DATA] ORDER BY %1 DESC LIMIT 1").arg(key));
    }

    qint64 operator()(const QString& value) const
    {
        const QString target = directory::OrderText(value);
        qint64 lo = seek(std::numeric_limits<qint64>::min(), nullptr);
        sqlite3_step(mTop.get());
        const qint64 top = sqlite3_column_int64(mTop.get(), 0);
        sqlite3_reset(mTop.get());
        qint64 hi = top + 1, found = top;
        std::optional<qint64> kept; // the key of the row last kept, deciphered once
        QString plain;
        while (lo < hi) {
            const qint64 mid = lo + (hi - lo) / 2;
            const qint64 landed = seek(mid, &plain, kept);
            if (landed == kept) {
                hi = mid;
            } else if (directory::CompareOrderText(directory::OrderText(plain), target) < 0) {
                lo = landed + 1;
            } else {
                hi = mid;
                found = landed;
                kept = landed;
            }
        }
        return found;
    }

private:
    // The key of the first row at or above `key`, its value deciphered
    // into `plain` when asked for, unless it is the row of key `known`.
    qint64 seek(qint64 key, QString* plain, std::optional<qint64> known = std::nullopt) const
    {
        sqlite3_stmt* from = mFrom.get();
        sqlite3_bind_int64(from, 1, key);
        sqlite3_step(from);
        const qint64 landed = sqlite3_column_int64(from, 1);
        if (plain && landed != known) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(from, 0));
            mFish.DecryptString(QString::fromUtf8(text, sqlite3_column_bytes(from, 0)), *plain);
        }
        sqlite3_reset(from);
        return landed;
    }

    const Blowfish& mFish;
    Statement mFrom, mTop;
};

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

// A statement run as the grid runs it: the cursor replacing the one the grid
// held (`shown`, released only once the new one is made), its count, and the
// first screenful of rows read and deciphered when asked for.
int runAsTheGrid(TestServices& app, VCursorPtr& shown, const QString& sql, bool screenful)
{
    shown = app.mDatabase->SqlSelect(sql, 1, 2, 2);
    const int count = shown ? shown->RecordCount() : -1;
    QString plain;
    for (int row = 1; shown && screenful && row <= std::min(count, kScreenful); ++row) {
        shown->Position(row);
        for (int f = 1; f <= shown->FieldCount(); ++f) {
            const VField* field = shown->Field(f);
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

QString showAllOf(const TestServices& app)
{
    return QStringLiteral("SELECT * FROM [data] ORDER BY ") + app.mDefaultSort;
}

const QString kName = QStringLiteral("Last|Name"), kTown = QStringLiteral("Town");
const QString kData = QStringLiteral("DATA");
const QList<Choice> kThree = {{kData, kName, QStringLiteral("\"Becker12*\"")},
                              {kData, kTown, QStringLiteral("\"Córdoba\"")},
                              {QStringLiteral("Addresses"), QStringLiteral("City"),
                               QStringLiteral("\"Aarhus\"-\"Bordeaux\"")}};
const QList<Choice> kEverything = {{kData, kName, QStringLiteral("\"*\"")}};
const QList<Choice> kQuarter = {{kData, QStringLiteral("Region"), QStringLiteral("\"Region 0\"-\"Region 17\"")}};
const QList<Choice> kRelated = {{QStringLiteral("Addresses"), QStringLiteral("City"), QStringLiteral("\"Córdoba\"")}};

// Resident memory of the process, in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> numbers = statm.readAll().split(' ');
    return numbers.size() > 1 ? numbers[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// The memory line, in a process of its own so that nothing the other
// figures left behind is counted or reused: the directory opened, Show All
// held as the grid holds it; then ten different searches, each result
// replacing the one before as in the grid, and Show All again, held.
int measureMemory(const QString& path, int entries)
{
    DatabaseEngine::Init(3145728);
    TestServices app;
    if (!app.OpenDirectory(path, kSort1, kSort2))
        return 1;
    const double opened = residentBytes();
    VCursorPtr shown;
    runAsTheGrid(app, shown, showAllOf(app), true);
    const double showAll = residentBytes() - opened;
    const QList<QList<Choice>> searches = {
        kThree,
        kEverything,
        kQuarter,
        kRelated,
        {{kData, kTown, QStringLiteral("\"Aarhus\"")}},
        {{kData, QStringLiteral("First|Name"), QStringLiteral("\"Ana\"")}},
        {{kData, QStringLiteral("Organization"),
          QStringLiteral("\"Institute of Studies 1\"-\"Institute of Studies 3\"")}},
        {{kData, QStringLiteral("Phone"), QStringLiteral("\"+45 2*\"")}},
        {{kData, QStringLiteral("Email"), QStringLiteral("\"becker1*\"")}},
        {{kData, QStringLiteral("Title"), QStringLiteral("\"Dr.\"")}},
    };
    for (const QList<Choice>& search : searches)
        runAsTheGrid(app, shown, SearchSQL::Build(fields(search), app, {}), true);
    runAsTheGrid(app, shown, showAllOf(app), true);
    const double held = residentBytes() - opened;
    std::printf("  Show All alone                                 %6.1f B/row\n", showAll / entries);
    std::printf("  after ten different searches and a Show All    %6.1f B/row   (target <= 20)\n", held / entries);
    return 0;
}

// The rank finder's lookups that are measured.
struct Lookup {
    const char* title;
    QString field;
    QString value;
    bool exact; // FindExact, or else FindPartial
};
const Lookup kLookups[] = {
    {"FindExact(Town, Córdoba)", kTown, QStringLiteral("Córdoba"), true},
    {"FindPartial(Last Name, Becker12)", kName, QStringLiteral("Becker12"), false},
};

// A lookup as the search makes it, by a finder that counts the values it
// deciphers.
qint32 look(TestServices& app, const Lookup& lookup, int& decipherments)
{
    CountingFinder finder(app);
    finder.m_pDB = app.mDatabase;
    finder.cryptFish = app.AppFish;
    finder.OpenTable(kData);
    const qint32 found = lookup.exact ? finder.FindExact(lookup.field, lookup.value, 0)
                                      : finder.FindPartial(lookup.field, lookup.value, 0);
    decipherments = finder.decipherments;
    return found;
}

// The first searches that are measured.
struct First {
    const char* title;
    QList<Choice> chosen;
    const char* target;
};
const std::vector<First> kFirsts = {
    {"City Córdoba (a related table alone)", kRelated, "<= 2.5"},
    {"Region 0 to Region 17 (a quarter)", kQuarter, "<= 1.5"},
    {"* on Last Name", kEverything, ""},
};

// One first piece of work, in this process, started again for it by the
// one that measures: the directory, or the floor's connection with its
// statements prepared, opened and nothing else done before the piece is
// timed. Prints the seconds the piece took and its count (the records
// found, the values deciphered).
//     --first lookup N    lookup N of kLookups
//     --first seek N      its floor
//     --first search N    search N of kFirsts, built and run
//     --first walk SQL    the floor of that search's statement
int measureFirst(const QString& path, const QString& kind, const QString& what)
{
    const bool lookup = kind == QLatin1String("lookup") || kind == QLatin1String("seek");
    const qsizetype n = what.toLongLong();
    if (kind != QLatin1String("walk")
        && (n < 0 || n >= (lookup ? qsizetype(std::size(kLookups)) : qsizetype(kFirsts.size()))))
        return 2;
    DatabaseEngine::Init(3145728);
    double seconds = 0;
    int count = 0;
    if (kind == QLatin1String("lookup") || kind == QLatin1String("search")) {
        TestServices app;
        if (!app.OpenDirectory(path, kSort1, kSort2))
            return 1;
        VCursorPtr shown;
        Stopwatch watch;
        if (lookup)
            sink = look(app, kLookups[n], count);
        else
            count = runAsTheGrid(app, shown, SearchSQL::Build(fields(kFirsts[size_t(n)].chosen), app, {}), false);
        seconds = watch.seconds();
    } else {
        int error = 0;
        QString errorText;
        const std::shared_ptr<Connection> connection = Connection::Open(FolderItem(path), error, errorText);
        if (!connection)
            return 1;
        if (kind == QLatin1String("seek")) {
            Blowfish fish;
            fish.Key(MemoryBlock::FromString(directory::convKey(kSort1, kSort2)));
            const SeekFloor seeks(connection->handle(), fish, kLookups[n].field);
            Stopwatch watch;
            sink = seeks(kLookups[n].value);
            seconds = watch.seconds();
        } else {
            const std::unique_ptr<Walk> walk = floorOf(connection->handle(), what);
            Stopwatch watch;
            (*walk)();
            seconds = watch.seconds();
        }
    }
    std::printf("%.9f %d\n", seconds, count);
    return 0;
}

// One first piece of work measured in a process of its own: this program
// started again with "--first" and the piece; gives the seconds the piece
// took there, and its count in `count`.
double inFreshProcess(int entries, const QStringList& piece, int& count)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::number(entries), QStringLiteral("--first")} + piece);
    const bool ran = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    const QList<QByteArray> words = ran ? child.readAllStandardOutput().simplified().split(' ') : QList<QByteArray>();
    if (words.size() != 2) {
        std::fprintf(stderr, "the process measuring %s failed\n", qPrintable(piece.join(u' ')));
        std::exit(1);
    }
    count = words[1].toInt();
    return words[0].toDouble();
}

void printLine(const char* title, const Timings& figure, const Timings& floor)
{
    std::printf("  %-44s ", title);
    printTimes(figure);
    std::printf(" s   floor ");
    printTimes(floor);
    std::printf(" s   ratio ");
    printTimes(ratios(figure, floor), 1, 5, 2);
}

} // namespace

int main(int argc, char** argv)
{
    int appArgc = 1;
    QCoreApplication application(appArgc, argv);
    const int entries = argc > 1 ? atoi(argv[1]) : 1000000;
    const QString path = QDir::temp().filePath(QStringLiteral("vantorra-bench-search-%1.vdb").arg(entries));
    if (argc > 2 && qstrcmp(argv[2], "--memory") == 0)
        return measureMemory(path, entries);
    if (argc > 4 && qstrcmp(argv[2], "--first") == 0)
        return measureFirst(path, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    std::printf("Directory of %d entries: %s\n", entries, qPrintable(path));
    if (const double built = buildSyntheticDirectory(path, entries); built > 0)
        std::printf("  built by the directory builder in %.1f s\n", built);

    DatabaseEngine::Init(3145728);
    TestServices app;
    if (!app.OpenDirectory(path, kSort1, kSort2)) {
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
    std::printf("Floors: SQLite on a connection opened as the engine opens its own, statements prepared once.\n"
                "Figures: min / median over %d rounds, figure and floor taking turns; ratios round by round.\n",
                kRounds);

    // 1. Lookups: the first in processes of their own, a repeated one here.
    constexpr size_t kLookupCount = std::size(kLookups);
    std::vector<int> firstCounted(kLookupCount), repeatedCounted(kLookupCount);
    std::vector<std::function<double()>> firstLookups;
    std::vector<std::unique_ptr<SeekFloor>> seekFloors;
    std::vector<std::function<void()>> repeatedLookups;
    for (size_t l = 0; l < kLookupCount; ++l) {
        const QString which = QString::number(l);
        firstLookups.push_back([&, which] {
            int unused = 0;
            return inFreshProcess(entries, {QStringLiteral("seek"), which}, unused);
        });
        firstLookups.push_back(
            [&, l, which] { return inFreshProcess(entries, {QStringLiteral("lookup"), which}, firstCounted[l]); });
        seekFloors.push_back(std::make_unique<SeekFloor>(raw, *app.AppFish, kLookups[l].field));
        repeatedLookups.push_back([&, l] { sink = (*seekFloors[l])(kLookups[l].value); });
        repeatedLookups.push_back([&, l] { sink = look(app, kLookups[l], repeatedCounted[l]); });
    }
    const std::vector<Timings> firstLooked = measuredInTurns(kRounds, firstLookups);
    const std::vector<Timings> repeatedLooked = inTurns(kRounds, repeatedLookups);
    const int bound = int(std::ceil(std::log2(entries)));
    std::printf("\nRank finder lookups, in milliseconds (bound: %d decipherments)\n", bound + 2);
    std::printf("  floor: SQLite's binary search over the key values by index seeks, each row it reaches deciphered once\n"
                "  first: each in a fresh process that has opened the directory and done nothing else (the floor:\n"
                "         its connection opened, its statements prepared); repeated: in this process, warm\n");
    auto printLookup = [](const char* when, const Lookup& lookup, const Timings& figure, const Timings& floor,
                          int counted) {
        std::printf("  %-8s %-33s ", when, lookup.title);
        printTimes(figure, 1e3, 7, 3);
        std::printf(" ms   floor ");
        printTimes(floor, 1e3, 7, 3);
        std::printf(" ms   ratio ");
        printTimes(ratios(figure, floor), 1, 7, 2);
        std::printf("   %d decipherments\n", counted);
    };
    for (size_t l = 0; l < kLookupCount; ++l)
        printLookup("first", kLookups[l], firstLooked[2 * l + 1], firstLooked[2 * l], firstCounted[l]);
    for (size_t l = 0; l < kLookupCount; ++l)
        printLookup("repeated", kLookups[l], repeatedLooked[2 * l + 1], repeatedLooked[2 * l], repeatedCounted[l]);

    // 2. Searches on a warm connection, beside their own floors and beside
    // Show All Entries, each result held until the next one replaces it.
    const QString all = showAllOf(app);
    VCursorPtr shown; // the grid's result
    struct Search {
        const char* title;
        QList<Choice> chosen;
        bool screenful;
        QString clickedColumn; // empty: the search itself
        bool showAllIsFloor;   // the search lists the same rows as Show All
        const char* target;
    };
    const std::vector<Search> searches = {
        {"three fields, 40 rows read and deciphered", kThree, true, {}, false, ""},
        {"* on Last Name (floor: Show All)", kEverything, false, {}, true, "<= 2"},
        {"Region 0 to Region 17 (a quarter)", kQuarter, false, {}, false, "<= 1.5"},
        {"City Córdoba (a related table alone)", kRelated, false, {}, false, "<= 2.5"},
        {"  its header click on City", kRelated, false, QStringLiteral("City"), false, "<= 3"},
        {"  its header click on Last Name", kRelated, false, QStringLiteral("Last Name"), false, "<= 3"},
        {"  its header click on Town", kRelated, false, QStringLiteral("Town"), false, "<= 3"},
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
    std::vector<std::function<void()>> work = {std::cref(*allFloor),
                                               [&] { found[0] = runAsTheGrid(app, shown, all, false); }};
    std::vector<size_t> floorPiece(searches.size()), figurePiece(searches.size());
    for (size_t s = 0; s < searches.size(); ++s) {
        floorPiece[s] = 1; // Show All
        if (!searches[s].showAllIsFloor) {
            floorPiece[s] = work.size();
            work.push_back(std::cref(*floors[s]));
        }
        figurePiece[s] = work.size();
        work.push_back([&, s] {
            const Search& search = searches[s];
            // A search builds its statement each time; a header click takes
            // the one its search built.
            const QString sql = search.clickedColumn.isEmpty() ? SearchSQL::Build(fields(search.chosen), app, {})
                                                               : statements[s];
            found[s + 1] = runAsTheGrid(app, shown, sql, search.screenful);
        });
    }
    const std::vector<Timings> r = inTurns(kRounds, work);
    const Timings& showAll = r[1];
    std::printf("\nSearches on a warm connection: the statement built (lookups included) and run, its records\n"
                "counted, its result replacing the one before; the floor is SQLite listing the rowids of the same\n"
                "result in its order\n");
    printLine("Show All Entries", showAll, r[0]);
    std::printf("   %8d records\n", found[0]);
    for (size_t s = 0; s < searches.size(); ++s) {
        const Timings& figure = r[figurePiece[s]];
        printLine(searches[s].title, figure, r[floorPiece[s]]);
        std::printf("   %8d records", found[s + 1]);
        if (*searches[s].target && !searches[s].showAllIsFloor) {
            std::printf("   to Show All ");
            printTimes(ratios(figure, showAll), 1, 5, 2);
            std::printf(" (target %s)", searches[s].target);
        } else if (*searches[s].target) {
            std::printf("   (target %s)", searches[s].target);
        }
        std::printf("\n");
    }

    // 3. The first search, in processes of their own, beside the same
    // statement's floor in a process of its own, and beside Show All here.
    std::vector<int> firstFound(kFirsts.size());
    std::vector<std::function<double()>> firstWork = {[&] {
        Stopwatch watch;
        found[0] = runAsTheGrid(app, shown, all, false);
        return watch.seconds();
    }};
    for (size_t f = 0; f < kFirsts.size(); ++f) {
        const QString sql = SearchSQL::Build(fields(kFirsts[f].chosen), app, {});
        firstWork.push_back([&, sql] {
            int unused = 0;
            return inFreshProcess(entries, {QStringLiteral("walk"), sql}, unused);
        });
        firstWork.push_back([&, f] {
            return inFreshProcess(entries, {QStringLiteral("search"), QString::number(f)}, firstFound[f]);
        });
    }
    const std::vector<Timings> q = measuredInTurns(kRounds, firstWork);
    std::printf("\nThe first search, each in a fresh process that has opened the directory and done nothing else\n"
                "(opening not timed); the floor is its rowid scan in a fresh process that has opened its connection\n"
                "and prepared the statement. Only the file's pages are warm, in the system's file cache.\n");
    std::printf("  %-44s ", "Show All Entries, in this process, warm");
    printTimes(q[0]);
    std::printf(" s\n");
    for (size_t f = 0; f < kFirsts.size(); ++f) {
        const Timings& figure = q[2 + 2 * f];
        printLine(kFirsts[f].title, figure, q[1 + 2 * f]);
        std::printf("   %8d records   to Show All ", firstFound[f]);
        printTimes(ratios(figure, q[0]), 1, 5, 2);
        if (*kFirsts[f].target)
            std::printf(" (target %s)", kFirsts[f].target);
        std::printf("\n");
    }

    // 4. Memory, in a process of its own.
    std::printf("\nMemory the process holds over the freshly opened directory (resident, per directory row)\n");
    std::fflush(stdout);
    const QByteArray command =
        QStringLiteral("'%1' %2 --memory").arg(QCoreApplication::applicationFilePath()).arg(entries).toLocal8Bit();
    return std::system(command.constData()) == 0 ? 0 : 1;
}
