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
#include "search/RowsByKey.h"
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

// Values twenty thousand characters long, ranked ADAMS, BAKER with blanks
// after it, BAKERX..., BAKERY..., CLARK...: BAKER and its blanks fill more
// than a group of 8 before the value goes on.
QStringList longValues()
{
    const QString tail(20000, u'Q');
    return {QStringLiteral("ADAMS"), QStringLiteral("BAKER") + QString(11, u' ') + tail,
            QStringLiteral("BAKERX") + tail, QStringLiteral("BAKERY") + tail, QStringLiteral("CLARK") + tail};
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
                      table(QStringLiteral("Random"), randomKeys, values),
                      table(QStringLiteral("Long"), {1, 2, 3, 4, 4}, longValues())};
    return content;
}

// Padded: ABC and thirteen blanks (key 2), ABC, 2000 blanks and Q (3), ABC,
// five blanks, Z and 3000 blanks (4), ABCD (5), ADAMS (6): the blanks a
// value ends in are no part of it, those before something else are.
//
// Tables the directory builder would never write, each a copy of every
// fifth row of "Gapped": with the keys held as reals, or every other key
// given a fraction (such a row takes no part in the order), or with one more
// row, entry kOddEntry, whose key takes no part in the order; each with an
// index on the key and without.
struct BuiltElsewhere {
    const char* description;
    const char* name;
    const char* keyType; // the key column's declared type
    const char* keys;    // SQL of the keys, from those of Gapped
    const char* oddKey;  // SQL of the key of one more row, which takes no part in the order; none if null
    bool indexed;        // whether an index serves the key
};
constexpr qint64 kOddEntry = 1000;
const BuiltElsewhere kBuiltElsewhere[] = {
    {"keys held as reals", "RealKeys", "REAL", "_IName", nullptr, true},
    {"keys held as reals, no index", "RealKeysUnindexed", "REAL", "_IName", nullptr, false},
    {"keys with a fraction among whole keys, below nought and above", "FractionKeys", "INTEGER",
     "_IName - 100 + _IKEY % 10 * 0.05", nullptr, true},
    {"keys with a fraction among whole keys, below nought and above, no index", "FractionKeysUnindexed", "INTEGER",
     "_IName - 100 + _IKEY % 10 * 0.05", nullptr, false},
    {"a text key", "TextKey", "INTEGER", "_IName", "'x'", true},
    {"a text key, no index", "TextKeyUnindexed", "INTEGER", "_IName", "'x'", false},
    {"a blob key", "BlobKey", "INTEGER", "_IName", "x'01'", true},
    {"a blob key, no index", "BlobKeyUnindexed", "INTEGER", "_IName", "x'01'", false},
    {"a NULL key", "NullKey", "INTEGER", "_IName", "NULL", true},
    {"a NULL key, no index", "NullKeyUnindexed", "INTEGER", "_IName", "NULL", false},
    {"a key above the search's bounds", "HugeKey", "INTEGER", "_IName", "9223372036854775807", true},
    {"a key above the search's bounds, no index", "HugeKeyUnindexed", "INTEGER", "_IName", "9223372036854775807",
     false},
    {"a key below the search's bounds", "TinyKey", "INTEGER", "_IName", "-9223372036854775808", true},
    {"a key below the search's bounds, no index", "TinyKeyUnindexed", "INTEGER", "_IName", "-9223372036854775808",
     false},
};

// Writes rows of (_IKEY, Name, _IName) into `table`, each value enciphered
// as the directory stores it and each key written as SQL.
class RowWriter {
public:
    explicit RowWriter(sqlite3* db) : mDb(db) { mFish.Key(MemoryBlock::FromString(directory::convKey(kName, kOther))); }

    // With `padded`, the value keeps the blanks it ends in, as the directory
    // builder never writes it and deciphering drops them.
    bool write(const QString& table, qint64 entry, const QString& value, const QString& keySql, bool padded = false)
    {
        const QByteArray sql = QStringLiteral("INSERT INTO [%1] VALUES (?1, ?2, %2)").arg(table, keySql).toUtf8();
        QString plain = padded ? value : directory::StoredValue(value, true).toString(), stored;
        mFish.EncryptString(plain, stored);
        const QByteArray text = stored.toUtf8();
        sqlite3_stmt* insert = nullptr;
        bool written = sqlite3_prepare_v2(mDb, sql.constData(), -1, &insert, nullptr) == SQLITE_OK;
        written = written && sqlite3_bind_int64(insert, 1, entry) == SQLITE_OK
            && sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK
            && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
        return written;
    }

private:
    sqlite3* mDb;
    Blowfish mFish;
};

bool execute(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Adds the tables the directory builder would never write: "Gapped", the
// random values with their keys three apart (with the empty value's key 1
// kept), as a directory built elsewhere may number them, and their rows in
// an order of their own; "Unindexed", the same with no index on the key;
// the tables of kBuiltElsewhere made from it; "Sparse", three values keyed
// 1, 2 and 1000000; and "Halves", three values keyed 1, 2.5 and 3.
bool addTablesBuiltElsewhere(const QString& path)
{
    const QStringList values = randomValues(300);
    const std::vector<qint32> ranks = directory::RankValues(values, true);
    sqlite3* db = nullptr;
    const auto close = qScopeGuard([&db] { sqlite3_close(db); });
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK
        || !execute(db, QStringLiteral("BEGIN;"
                                       "CREATE TABLE Gapped (_IKEY INTEGER, Name VARCHAR(40), _IName INTEGER);"
                                       "CREATE INDEX [Gapped:_IName] ON Gapped (_IName, _IKEY);"
                                       "CREATE TABLE Unindexed (_IKEY INTEGER, Name VARCHAR(40), _IName INTEGER);"
                                       "CREATE TABLE Sparse (_IKEY INTEGER, Name VARCHAR(40), _IName INTEGER);"
                                       "CREATE INDEX [Sparse:_IName] ON Sparse (_IName, _IKEY);"
                                       "CREATE TABLE Halves (_IKEY INTEGER, Name VARCHAR(40), _IName INTEGER);"
                                       "CREATE INDEX [Halves:_IName] ON Halves (_IName, _IKEY);"
                                       "CREATE TABLE Padded (_IKEY INTEGER, Name TEXT, _IName INTEGER);"
                                       "CREATE INDEX [Padded:_IName] ON Padded (_IName, _IKEY);")))
        return false;
    RowWriter rows(db);
    for (qsizetype v = values.size() - 1; v >= 0; --v) {
        const qint32 rank = ranks[size_t(v)];
        if (!rows.write(QStringLiteral("Gapped"), v, values[v],
                        QString::number(rank == directory::kEmptyOrderKey ? rank : 3 * rank)))
            return false;
    }
    if (!execute(db, QStringLiteral("INSERT INTO Unindexed SELECT * FROM Gapped")))
        return false;
    for (const BuiltElsewhere& table : kBuiltElsewhere) {
        const QString name = QString::fromLatin1(table.name);
        if (!execute(db, QStringLiteral("CREATE TABLE [%1] (_IKEY INTEGER, Name VARCHAR(40), _IName %2);"
                                        "INSERT INTO [%1] SELECT _IKEY, Name, %3 FROM Gapped WHERE _IKEY % 5 = 0;")
                             .arg(name, QString::fromLatin1(table.keyType), QString::fromLatin1(table.keys))))
            return false;
        // A value that would upset the order were the row in it.
        if (table.oddKey && !rows.write(name, kOddEntry, QStringLiteral("ZZZZ"), QString::fromLatin1(table.oddKey)))
            return false;
        if (table.indexed
            && !execute(db, QStringLiteral("CREATE INDEX [%1:_IName] ON [%1] (_IName, _IKEY);").arg(name)))
            return false;
    }
    return rows.write(QStringLiteral("Sparse"), 1, QStringLiteral("ADAMS"), QStringLiteral("1"))
        && rows.write(QStringLiteral("Sparse"), 2, QStringLiteral("BAKER"), QStringLiteral("2"))
        && rows.write(QStringLiteral("Sparse"), 3, QStringLiteral("CLARK"), QStringLiteral("1000000"))
        && rows.write(QStringLiteral("Halves"), 1, QStringLiteral("ADAMS"), QStringLiteral("1"))
        && rows.write(QStringLiteral("Halves"), 2, QStringLiteral("BAKER"), QStringLiteral("2.5"))
        && rows.write(QStringLiteral("Halves"), 3, QStringLiteral("CLARK"), QStringLiteral("3"))
        && rows.write(QStringLiteral("Padded"), 1, QStringLiteral("ABC") + QString(13, u' '), QStringLiteral("2"), true)
        && rows.write(QStringLiteral("Padded"), 2, QStringLiteral("ABC") + QString(2000, u' ') + u'Q',
                      QStringLiteral("3"), true)
        && rows.write(QStringLiteral("Padded"), 3, QStringLiteral("ABC     Z") + QString(3000, u' '),
                      QStringLiteral("4"), true)
        && rows.write(QStringLiteral("Padded"), 4, QStringLiteral("ABCD"), QStringLiteral("5"))
        && rows.write(QStringLiteral("Padded"), 5, QStringLiteral("ADAMS"), QStringLiteral("6"))
        && execute(db, QStringLiteral("COMMIT"));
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
        QVERIFY(addTablesBuiltElsewhere(path));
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

        // Halves: ADAMS (1), BAKER (2.5), CLARK (3). The row keyed 2.5 is
        // passed by: it would stand for key 2, which no row holds.
        const QString halves = QStringLiteral("Halves");
        row("a key with a fraction: exact, minus the first greater", halves, "Exact", QStringLiteral("baker"), -3);
        row("a key with a fraction: last exact, the same", halves, "LastExact", QStringLiteral("baker"), -3);
        row("a key with a fraction: the whole key above it", halves, "Exact", QStringLiteral("clark"), 3);

        // Padded (above): a value that ends in blanks is its text alone;
        // blanks that something else follows are part of it.
        const QString padded = QStringLiteral("Padded");
        row("padded: the text alone matches", padded, "Exact", QStringLiteral("abc"), 2);
        row("padded: a beginning with a blank, not ABC alone", padded, "Partial", QStringLiteral("abc "), 3);
        row("padded: the last beginning with a blank", padded, "LastPartial", QStringLiteral("abc "), 4);
        row("padded: the text and a blank is no value", padded, "Exact", QStringLiteral("abc "), -3);
        row("padded: blanks and a letter far on", padded, "Exact", QStringLiteral("abc") + QString(2000, u' ') + u'q',
            3);
        row("padded: a blank past the text", padded, "Partial", QStringLiteral("abc     z "), -5);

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

    // A value equal to the greatest and one beyond every value, by every
    // operation: the search reaches the greatest key itself, and keys that a
    // table leaves unused cost no probes when the seek lands beyond them.
    // Passing over the row keyed 1000000 in Sparse (keys 1, 2 and 1000000)
    // takes no more probes than three values keyed without gaps would,
    // ceil(log2(3 + 1)); a search that stops on that row goes down through
    // the keys left unused below it, within the bound by the span of the
    // keys, ceil(log2(1000000 - 1 + 2)).
    void theGreatestValueAndBeyond_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("decipherments"); // at most

        // DATA: ADAMS (key 2), BAKER (3), BAKER (3), CLARK (4).
        // Sparse: ADAMS (1), BAKER (2), CLARK (1000000).
        struct Table {
            const char* name;
            int greatest;
        };
        // The gap below Sparse's greatest key costs no probe: each lookup
        // deciphers two rows at most, on either table.
        const int handful = 2;
        for (const Table table : {Table{"DATA", 4}, Table{"Sparse", 1000000}}) {
            const QString name = QString::fromLatin1(table.name);
            auto row = [&](const char* operation, const char* value, int result, int decipherments) {
                QTest::addRow("%s: %s %s", table.name, operation, value)
                    << name << QString::fromLatin1(operation) << QString::fromLatin1(value) << result << decipherments;
            };
            row("Exact", "DAVIS", -table.greatest, handful);
            row("LastExact", "DAVIS", -table.greatest, handful);
            row("Partial", "DAVIS", -table.greatest, handful);
            row("LastPartial", "DAVIS", table.greatest, handful);
            row("LastPartial", "CLARK", table.greatest, handful);
            row("LastPartial", "CL", table.greatest, handful);
            // Found on the greatest key: the seeks below it land on that
            // same row until they reach the keys below the gap.
            row("Exact", "CLARK", table.greatest, handful);
            row("LastExact", "CLARK", table.greatest, handful);
            row("Partial", "CL", table.greatest, handful);
        }
    }
    void theGreatestValueAndBeyond()
    {
        QFETCH(QString, tableName);
        QFETCH(QString, operation);
        QFETCH(QString, value);
        QFETCH(int, decipherments);
        CountingFinder finder(app);
        finder.m_pDB = app.mDatabase;
        finder.cryptFish = app.AppFish;
        finder.OpenTable(tableName);
        QTEST(lookup(finder, operation, kName, value, 99), "result");
        QVERIFY2(finder.decipherments <= decipherments,
                 qPrintable(QStringLiteral("%1 decipherments").arg(finder.decipherments)));
        QCOMPARE(dialogs.messages, QStringList());
    }

    // A lookup of a short text in values twenty thousand characters long
    // deciphers no more of each value it probes than the comparison sees:
    // one group of 8 characters for a text of 6, and where that group ends
    // in blanks (BAKER's), the groups after it as far as they hold blanks
    // alone and the one that goes on: two more.
    void aLookupDeciphersTheBeginningsOfLongValues_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("result");
        // Keys: ADAMS 2, BAKER and blanks 3, BAKERX 4, BAKERY 5, CLARK 6.
        QTest::newRow("a beginning") << "Partial" << "BAKERY" << 5;
        QTest::newRow("a whole value, not there") << "Exact" << "BAKERX" << -4;
        QTest::newRow("the last beginning") << "LastPartial" << "BAKER" << 5;
    }
    void aLookupDeciphersTheBeginningsOfLongValues()
    {
        QFETCH(QString, operation);
        QFETCH(QString, value);
        CountingFinder finder(app);
        finder.m_pDB = app.mDatabase;
        finder.cryptFish = app.AppFish;
        finder.OpenTable(QStringLiteral("Long"));
        const qint64 before = app.AppFish->GroupsDeciphered;
        QTEST(lookup(finder, operation, kName, value, 99), "result");
        QVERIFY(finder.decipherments > 0);
        qint64 groups = 0;
        for (const QString& beginning : finder.probed)
            groups += beginning == QStringLiteral("BAKER   ") ? 3 : 1;
        QCOMPARE(app.AppFish->GroupsDeciphered - before, groups);
        QCOMPARE(dialogs.messages, QStringList());
    }

    // The rows a lookup reaches by key, through index seeks or, with no
    // index on the key, through the table read in the key's order: from
    // each key, the row of the first key at or above it, and none beyond the
    // greatest; a row whose key takes no part in the order is never reached.
    void rowsByKey_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::newRow("keys with gaps") << QStringLiteral("Gapped");
        QTest::newRow("keys with gaps and no index on them") << QStringLiteral("Unindexed");
        for (const BuiltElsewhere& table : kBuiltElsewhere)
            QTest::newRow(table.description) << QString::fromLatin1(table.name);
    }
    void rowsByKey()
    {
        QFETCH(QString, tableName);
        std::vector<qint64> keys; // of the rows that take part
        const VCursorPtr stored = app.mDatabase->SqlSelect(
            QStringLiteral("SELECT [_IName] FROM [%1] WHERE [_IKEY] <> %2").arg(tableName).arg(kOddEntry));
        QVERIFY(stored);
        for (bool more = stored->FirstRecord(); more; more = stored->NextRecord()) {
            // "3.0" counts as 3; "3.5" takes no part.
            const double key = stored->Field(1)->GetString().toDouble();
            if (key == std::floor(key))
                keys.push_back(qint64(key));
        }
        std::sort(keys.begin(), keys.end());
        QVERIFY(keys.size() > 2);

        QList<qint64> sought = {RowsByKey::kBelowEvery, -RowsByKey::kKeyLimit};
        for (qint64 key = keys.front() - 1; key <= keys.back() + 1; ++key)
            sought << key;
        sought << RowsByKey::kKeyLimit << std::numeric_limits<qint64>::max();
        // Below every key again, once the first seek, which opening the rows
        // made, is spent.
        sought << RowsByKey::kBelowEvery << -RowsByKey::kKeyLimit - 1;
        auto described = [](qint64 key, std::optional<qint64> landed) {
            const QString row = landed ? QString::number(*landed) : QStringLiteral("none");
            return QStringLiteral("from %1: %2").arg(key).arg(row);
        };
        QStringList expectedLandings, landings;
        const std::unique_ptr<RowsByKey> rows = RowsByKey::open(*app.mDatabase, tableName, kName, -1);
        for (const qint64 key : sought) {
            const auto first = std::lower_bound(keys.begin(), keys.end(), key);
            expectedLandings << described(key, first != keys.end() ? std::optional<qint64>(*first) : std::nullopt);
            const std::optional<RowsByKey::Row> row = rows->from(key);
            landings << described(key, row ? std::optional<qint64>(row->key) : std::nullopt);
        }
        QCOMPARE(landings, expectedLandings);
        QCOMPARE(rows->greatestKey(), std::optional<qint64>(keys.back()));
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
    // span of the keys. A row whose key takes no part in the order changes
    // no answer: the lookups answer as on the table without it.
    void everyLookupAgreesWithAllTheRows_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<bool>("denseKeys");
        QTest::newRow("the builder's keys") << QStringLiteral("Random") << true;
        QTest::newRow("keys with gaps") << QStringLiteral("Gapped") << false;
        QTest::newRow("long values") << QStringLiteral("Long") << true;
        QTest::newRow("values that end in blanks, and blanks between") << QStringLiteral("Padded") << true;
        QTest::newRow("keys with gaps and no index on them") << QStringLiteral("Unindexed") << false;
        for (const BuiltElsewhere& table : kBuiltElsewhere)
            QTest::newRow(table.description) << QString::fromLatin1(table.name) << false;
    }
    void everyLookupAgreesWithAllTheRows()
    {
        QFETCH(QString, tableName);
        QFETCH(bool, denseKeys);
        std::vector<Ranked> rows;
        VCursorPtr stored = app.mDatabase->SqlSelect(
            QStringLiteral("SELECT [Name], [_IName] FROM [%1] WHERE [_IKEY] <> %2").arg(tableName).arg(kOddEntry));
        QVERIFY(stored);
        // Among them the value of the rows whose key takes no part in the
        // order.
        QStringList targets = {QString(), QStringLiteral("\U0001F600"), QStringLiteral("A\U0001F600"),
                               QStringLiteral("\u00ff\u00ff\u00ff"), QStringLiteral("!"), QStringLiteral("ZZZZ")};
        for (bool more = stored->FirstRecord(); more; more = stored->NextRecord()) {
            QString plain;
            app.AppFish->DecryptString(stored->Field(1)->GetString(), plain);
            targets << plain.toLower() << plain.left(1) << plain.left(2) << plain + u'a' << plain + u' '
                    << plain.left(4) << plain.left(9);
            // A key held as a real reads "3.0" and counts as 3; "3.25"
            // takes no part, and its row's values are sought all the same.
            const double key = stored->Field(2)->GetString().toDouble();
            if (key == std::floor(key))
                rows.push_back({directory::OrderText(plain), qint32(key)});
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
