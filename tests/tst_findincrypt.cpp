// The rank finder on small directories written by the directory builder, and
// on tables the builder would never write (keys with gaps, no index on the
// key): the landing keys of each lookup, its failures, and every lookup
// checked against the answer worked out from all the deciphered values at
// once.
#include "support/CountingFinder.h"
#include "support/FinderTexts.h"
#include "support/RecordingDialogs.h"
#include "support/TestServices.h"

#include "engine/DatabaseEngine.h"
#include "engine/VDatabase.h"
#include "engine/DirectoryConventions.h"
#include "search/FindInCrypt.h"
#include "tools/DirectoryBuilder.h"
#include "tools/OrderKeys.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <sqlite3.h>

namespace {

const QString kName = QStringLiteral("Name");
const QString kOther = QStringLiteral("Other");

directory::BuildTable table(const QString& name, std::vector<qint32> keys, const QStringList& names)
{
    directory::BuildTable built{name, true, std::move(keys), {}};
    built.columns.push_back({kName, true, names});
    return built;
}

// Values with accents, duplicates, empty values and letters that upper-case
// beyond Latin-1 (ÿ, µ) or into two letters (ß).
QStringList randomValues(int count)
{
    const QString letters = QStringLiteral("aAbBcÉéèßÿµØø -");
    QRandomGenerator random(20240611);
    QStringList values;
    for (int v = 0; v < count; ++v) {
        QString value;
        for (int length = random.bounded(4); length > 0; --length)
            value += letters[random.bounded(int(letters.size()))];
        values << value.trimmed();
    }
    return values;
}

directory::DirectoryContent finderContent()
{
    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Finder fixture");
    content.noRecordsFound = QStringLiteral("None.");
    content.defaultSort1 = kName;
    content.defaultSort2 = kOther;
    directory::BuildTable data = table(QStringLiteral("DATA"), {1, 2, 3, 4},
                                       {QStringLiteral("ADAMS"), QStringLiteral("BAKER"), QStringLiteral("BAKER"),
                                        QStringLiteral("CLARK")});
    data.columns.push_back({kOther, true, {QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("y"),
                                           QStringLiteral("z")}});
    const QStringList values = randomValues(300);
    std::vector<qint32> randomKeys;
    for (qsizetype v = 0; v < values.size(); ++v)
        randomKeys.push_back(qint32(v % 4) + 1);
    // Enough rows that reading them in order takes many steps of the engine.
    QStringList many;
    std::vector<qint32> manyKeys;
    for (int v = 0; v < 5000; ++v) {
        many << QStringLiteral("v%1").arg(v, 4, 10, QLatin1Char('0'));
        manyKeys.push_back(qint32(v % 4) + 1);
    }
    content.tables = {data,
                      table(QStringLiteral("Many"), manyKeys, many),
                      table(QStringLiteral("One"), {2}, {QStringLiteral("Solo")}),
                      table(QStringLiteral("None"), {}, {}),
                      table(QStringLiteral("Mixed"), {1, 2, 3},
                            {QStringLiteral("adams"), QStringLiteral("Baker"), QStringLiteral("cLARK")}),
                      table(QStringLiteral("Random"), randomKeys, values)};
    return content;
}

// Adds two tables of the random values that the directory builder would
// never write: their keys three apart (with the empty value's key 1 kept), as
// a directory built elsewhere may number them, and their rows in an order of
// their own. "Gapped" has an index on the key, "Unindexed" has none.
bool addGappedTables(const QString& path)
{
    Blowfish fish;
    fish.Key(MemoryBlock::FromString(directory::convKey(kName, kOther)));
    const QStringList values = randomValues(300);
    const std::vector<qint32> ranks = directory::RankValues(values, true);
    sqlite3* db = nullptr;
    bool written = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db,
                        "CREATE TABLE Gapped (_IKEY INTEGER, Name VARCHAR(40), _IName INTEGER);"
                        "CREATE TABLE Unindexed (_IKEY INTEGER, Name VARCHAR(40), _IName INTEGER);"
                        "CREATE INDEX [Gapped:_IName] ON Gapped (_IName, _IKEY);",
                        nullptr, nullptr, nullptr)
            == SQLITE_OK;
    for (const char* table : {"Gapped", "Unindexed"}) {
        sqlite3_stmt* insert = nullptr;
        const QByteArray sql = QByteArray("INSERT INTO ") + table + " VALUES (?1, ?2, ?3)";
        written = written && sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) == SQLITE_OK;
        for (qsizetype v = values.size() - 1; written && v >= 0; --v) {
            QString plain = directory::StoredValue(values[v], true).toString(), stored;
            fish.EncryptString(plain, stored);
            const QByteArray text = stored.toUtf8();
            const qint32 rank = ranks[size_t(v)];
            sqlite3_bind_int64(insert, 1, v);
            sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, rank == directory::kEmptyOrderKey ? rank : 3 * rank);
            written = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
        }
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
    return written;
}


const QString kExactFailure = finderFailure(QStringLiteral("beginning"), 1);
const QString kPartialFailure = finderFailure(QStringLiteral("begining"), 1);

qint32 lookup(FindInCrypt& finder, const QString& operation, const QString& field, const QString& value, qint32 seed)
{
    if (operation == QLatin1String("Exact"))
        return finder.FindExact(field, value, seed);
    if (operation == QLatin1String("LastExact"))
        return finder.FindLastExact(field, value, seed);
    if (operation == QLatin1String("Partial"))
        return finder.FindPartial(field, value, seed);
    return finder.FindLastPartial(field, value, seed);
}

struct Ranked {
    QString text; // deciphered and upper-cased
    qint32 key;
};

// What the lookup must answer, worked out from every row at once.
qint32 expected(const std::vector<Ranked>& rows, const QString& operation, const QString& value)
{
    if (rows.empty())
        return 0;
    const QString target = directory::OrderText(value);
    const qsizetype length = target.toUcs4().size();
    std::optional<qint32> equal, firstGreater, firstBeginning, lastBeginning;
    qint32 last = 0;
    for (const Ranked& row : rows) {
        last = std::max(last, row.key);
        const int order = directory::CompareOrderText(row.text, target);
        if (order == 0)
            equal = row.key;
        if (order > 0 && (!firstGreater || row.key < *firstGreater))
            firstGreater = row.key;
        if (leftCharacters(row.text, length) == target) {
            firstBeginning = std::min(firstBeginning.value_or(row.key), row.key);
            lastBeginning = std::max(lastBeginning.value_or(row.key), row.key);
        }
    }
    const qint32 miss = firstGreater.value_or(last);
    if (operation == QLatin1String("LastPartial"))
        return lastBeginning.value_or(miss);
    if (equal)
        return *equal;
    if (operation == QLatin1String("Partial") && firstBeginning)
        return *firstBeginning;
    return -miss;
}

// Where the lookup's landing row stands against the value, worked out from
// every row at once.
FindInCrypt::Landing expectedLanding(const std::vector<Ranked>& rows, const QString& operation, const QString& value)
{
    using Landing = FindInCrypt::Landing;
    if (rows.empty())
        return Landing::Unknown;
    const QString target = directory::OrderText(value);
    const qsizetype length = target.toUcs4().size();
    bool equal = false, greater = false, beginning = false, beyond = false;
    for (const Ranked& row : rows) {
        const int order = directory::CompareOrderText(row.text, target);
        equal = equal || order == 0;
        greater = greater || order > 0;
        const int start = directory::CompareOrderText(leftCharacters(row.text, length), target);
        beginning = beginning || start == 0;
        beyond = beyond || start > 0;
    }
    if (operation == QLatin1String("Exact") || operation == QLatin1String("LastExact"))
        return equal ? Landing::Matching : greater ? Landing::After : Landing::Before;
    if (operation == QLatin1String("Partial"))
        return beginning ? Landing::Matching : greater ? Landing::After : Landing::Before;
    return beginning ? Landing::Matching : beyond ? Landing::After : Landing::Before;
}

} // namespace

class TestFindInCrypt : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;
    TestServices app;
    RecordingDialogs dialogs;

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        const QString path = mDir.filePath(QStringLiteral("finder.vdb"));
        directory::DirectoryBuilder::Build(finderContent(), path);
        QVERIFY(addGappedTables(path));
        QVERIFY(app.OpenDirectory(path, kName, kOther));
    }

    void init()
    {
        dialogs.messages.clear();
        // Error numbers in messages are the directory's latest.
        QVERIFY(app.mDatabase->SqlSelect(QStringLiteral("SELECT 1")));
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("cipher");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");

        // ADAMS (key 2), BAKER (3), BAKER (3), CLARK (4).
        const QString data = QStringLiteral("DATA");
        auto row = [&](const char* name, const QString& tableName, const char* operation, const QString& value,
                       int result) {
            QTest::newRow(name) << tableName << kName << true << QString::fromLatin1(operation) << value << 99
                                << result << QStringList();
        };
        row("exact baker: the key of both BAKER rows", data, "Exact", QStringLiteral("baker"), 3);
        row("last exact baker: the same key", data, "LastExact", QStringLiteral("baker"), 3);
        row("exact BROWN: minus the first greater", data, "Exact", QStringLiteral("BROWN"), -4);
        row("last exact BROWN: minus the first greater", data, "LastExact", QStringLiteral("BROWN"), -4);
        row("exact ABLE: minus the first row", data, "Exact", QStringLiteral("ABLE"), -2);
        row("exact DAVIS: minus the last row", data, "Exact", QStringLiteral("DAVIS"), -4);
        row("partial BA", data, "Partial", QStringLiteral("BA"), 3);
        row("partial BR: minus the first greater", data, "Partial", QStringLiteral("BR"), -4);
        row("last partial BA", data, "LastPartial", QStringLiteral("BA"), 3);
        row("last partial BR: the first greater, not negated", data, "LastPartial", QStringLiteral("BR"), 4);
        row("last partial beyond every value: the last row", data, "LastPartial", QStringLiteral("Z"), 4);
        row("a trailing blank never matches exactly", data, "Exact", QStringLiteral("BAKER "), -4);
        row("a trailing blank never matches the last exact row", data, "LastExact", QStringLiteral("BAKER "), -4);

        row("no rows: exact gives 0", QStringLiteral("None"), "Exact", QStringLiteral("x"), 0);
        row("no rows: last exact gives 0", QStringLiteral("None"), "LastExact", QStringLiteral("x"), 0);
        row("no rows: partial gives 0", QStringLiteral("None"), "Partial", QStringLiteral("x"), 0);
        row("no rows: last partial gives 0", QStringLiteral("None"), "LastPartial", QStringLiteral("x"), 0);

        row("one row: exact match", QStringLiteral("One"), "Exact", QStringLiteral("solo"), 2);
        row("one row: exact miss above", QStringLiteral("One"), "Exact", QStringLiteral("Zed"), -2);
        row("one row: exact miss below", QStringLiteral("One"), "Exact", QStringLiteral("Abc"), -2);
        row("one row: last partial whatever the value", QStringLiteral("One"), "LastPartial", QStringLiteral("Zed"), 2);
        row("one row: partial miss", QStringLiteral("One"), "Partial", QStringLiteral("x"), -2);

        row("stored lower case, typed upper case", QStringLiteral("Mixed"), "Exact", QStringLiteral("ADAMS"), 2);
        row("stored and typed in mixed case", QStringLiteral("Mixed"), "Exact", QStringLiteral("bAkEr"), 3);
        row("a beginning in lower case", QStringLiteral("Mixed"), "Partial", QStringLiteral("cl"), 4);

        // Failures answer from the seed: negated where the value is not
        // empty, except by FindLastPartial, which never negates.
        const QString nowhere = QStringLiteral("Nowhere");
        auto failed = [&](const char* name, const QString& tableName, const QString& field, bool cipher,
                          const char* operation, const QString& value, int result, const QString& message) {
            QTest::newRow(name) << tableName << field << cipher << QString::fromLatin1(operation) << value << 7
                                << result << QStringList{message};
        };
        failed("missing table: exact", nowhere, kName, true, "Exact", QStringLiteral("x"), -7, kExactFailure);
        failed("missing table: last exact", nowhere, kName, true, "LastExact", QStringLiteral("x"), -7, kExactFailure);
        failed("missing table: partial", nowhere, kName, true, "Partial", QStringLiteral("x"), -7, kPartialFailure);
        failed("missing table: last partial", nowhere, kName, true, "LastPartial", QStringLiteral("x"), 7,
               kPartialFailure);
        failed("missing table: an empty value keeps the seed", nowhere, kName, true, "Exact", QString(), 7,
               kExactFailure);
        failed("missing column", data, QStringLiteral("Nothing"), true, "Exact", QStringLiteral("x"), -7,
               kExactFailure);
        failed("a table name that cannot be written into a statement", QStringLiteral("DATA] --"), kName, true,
               "Exact", QStringLiteral("x"), -7, finderFailure(QStringLiteral("beginning"), 0));
        failed("no cipher", data, kName, false, "Partial", QStringLiteral("BA"), -7,
               finderFailure(QStringLiteral("begining"), 0));
    }

    void lookups()
    {
        QFETCH(QString, tableName);
        QFETCH(QString, field);
        QFETCH(bool, cipher);
        QFETCH(QString, operation);
        QFETCH(QString, value);
        QFETCH(int, seed);
        FindInCrypt finder(app);
        finder.m_pDB = app.mDatabase;
        if (cipher)
            finder.cryptFish = app.AppFish;
        QCOMPARE(finder.OpenTable(tableName), 1);
        QTEST(lookup(finder, operation, field, value, seed), "result");
        QTEST(dialogs.messages, "messages");
    }

    // A lookup costs its probes, not a read of the table's order, from the
    // first search on a freshly opened directory on: with no time left for
    // such a read, the lookups still answer, within their decipherments.
    void aLookupReadsNoOrder()
    {
        const qint64 limit = DatabaseEngine::StatementTimeLimit();
        const auto restore = qScopeGuard([limit] { DatabaseEngine::StatementTimeLimit(limit); });
        DatabaseEngine::StatementTimeLimit(0);
        auto fresh = std::make_shared<VDatabase>();
        fresh->Open(FolderItem(mDir.filePath(QStringLiteral("finder.vdb"))));
        const int bound = int(std::ceil(std::log2(5000))) + 2;
        auto search = [&](const QString& value) {
            CountingFinder finder(app);
            finder.m_pDB = fresh;
            finder.cryptFish = app.AppFish;
            finder.OpenTable(QStringLiteral("Many"));
            const qint32 found = finder.FindExact(kName, value, 0);
            return finder.decipherments <= bound ? found : -1;
        };
        QCOMPARE(search(QStringLiteral("v1234")), 1236);
        QCOMPARE(search(QStringLiteral("v4321")), 4323);
        QCOMPARE(dialogs.messages, QStringList());

        // The read of the table's order does run out of time then.
        QVERIFY(!fresh->SqlSelect(QStringLiteral("SELECT * FROM [Many] ORDER BY [_IName]")));
        QCOMPARE(fresh->ErrNumber(), SQLITE_INTERRUPT);
    }

    // Every lookup on a table of a few hundred values with accents and
    // duplicates, against the answer and the landing worked out from all its
    // rows; and no lookup deciphers more than the binary search needs: on
    // the builder's keys, a bound by the rows; on keys with gaps, by the
    // span of the keys.
    void everyLookupAgreesWithAllTheRows_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<bool>("denseKeys");
        QTest::newRow("the builder's keys") << QStringLiteral("Random") << true;
        QTest::newRow("keys with gaps") << QStringLiteral("Gapped") << false;
        QTest::newRow("keys with gaps and no index on them") << QStringLiteral("Unindexed") << false;
    }
    void everyLookupAgreesWithAllTheRows()
    {
        QFETCH(QString, tableName);
        QFETCH(bool, denseKeys);
        std::vector<Ranked> rows;
        VCursorPtr stored =
            app.mDatabase->SqlSelect(QStringLiteral("SELECT [Name], [_IName] FROM [%1]").arg(tableName));
        QVERIFY(stored);
        QStringList targets = {QString(), QStringLiteral("\U0001F600"), QStringLiteral("A\U0001F600"),
                               QStringLiteral("\u00ff\u00ff\u00ff"), QStringLiteral("!")};
        for (bool more = stored->FirstRecord(); more; more = stored->NextRecord()) {
            QString plain;
            app.AppFish->DecryptString(stored->Field(1)->GetString(), plain);
            rows.push_back({directory::OrderText(plain), qint32(stored->Field(2)->GetString().toInt())});
            targets << plain.toLower() << plain.left(1) << plain.left(2) << plain + u'a';
        }
        targets << randomValues(200);
        const int n = int(rows.size());
        const int bound = int(std::ceil(std::log2(n)));
        const auto [lowest, highest] = std::minmax_element(
            rows.begin(), rows.end(), [](const Ranked& a, const Ranked& b) { return a.key < b.key; });
        const int spanBound = int(std::ceil(std::log2(highest->key - lowest->key + 2)));

        CountingFinder finder(app);
        finder.m_pDB = app.mDatabase;
        finder.cryptFish = app.AppFish;
        finder.OpenTable(tableName);
        for (const char* operation : {"Exact", "LastExact", "Partial", "LastPartial"}) {
            for (const QString& target : targets) {
                const QString op = QString::fromLatin1(operation);
                finder.decipherments = 0;
                const qint32 found = lookup(finder, op, kName, target, 99);
                if (found != expected(rows, op, target))
                    QFAIL(qPrintable(QStringLiteral("%1 of \"%2\" gave %3, not %4")
                                         .arg(op, target)
                                         .arg(found)
                                         .arg(expected(rows, op, target))));
                QCOMPARE(finder.LastLanding(), expectedLanding(rows, op, target));
                // One value a pass, one after the loop, and one after the
                // correction except for FindLastPartial: within these bounds
                // the search made at most ceil(log2 n) passes.
                if (denseKeys)
                    QVERIFY(finder.decipherments <= bound + (op == QLatin1String("LastPartial") ? 1 : 2));
                else
                    QVERIFY(finder.decipherments <= spanBound);
            }
        }
        QCOMPARE(dialogs.messages, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFindInCrypt)
#include "tst_findincrypt.moc"
