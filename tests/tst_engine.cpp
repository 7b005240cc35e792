// The engine layer: opening, one read-only statement at a time, errors,
// names, field types and the cursor's positions.
#include "support/FileKinds.h"
#include "support/SqlFixture.h"

#include "engine/Connection.h"
#include "engine/DatabaseEngine.h"
#include "engine/RowidBlockPool.h"
#include "engine/SelectRewriter.h"
#include "engine/VDatabase.h"
#include "platform/RuntimeException.h"

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const kSchema = R"SQL(
CREATE TABLE DATA (_IKEY INTEGER, [Last|Name] VARCHAR(30), [_ILast|Name] INTEGER, Town VARCHAR(20), Note TEXT, Score REAL);
INSERT INTO DATA VALUES (10, 'Baker', 2, 'Oslo', NULL, 1.5);
INSERT INTO DATA VALUES (11, 'Adams', 1, 'Lima', 'first', 2);
INSERT INTO DATA VALUES (12, 'Clark', 4, 'Oslo', 'x', NULL);
INSERT INTO DATA VALUES (13, 'Baker', 2, 'Rome', '', 0);
INSERT INTO DATA VALUES (14, 'Cole',  3, 'Lima', 'y', -3);
CREATE TABLE Addresses (_IKEY INTEGER, City VARCHAR(20), _ICity INTEGER);
INSERT INTO Addresses VALUES (10, 'Oslo', 2), (11, 'Lima', 1), (11, 'Oslo', 2), (14, 'Rome', 3);
CREATE TABLE Empty (_IKEY INTEGER, Value VARCHAR(5));
CREATE INDEX i1 ON DATA ([_ILast|Name]);
)SQL";

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every row of a statement as SQLite itself gives it, fields joined by "|".
QStringList direct(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    QStringList rows;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList fields;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            rows << fields.join(u'|');
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Every table of the fixtures keeps its rows by a rowid of that name.
std::optional<QString> plainRowid(const QString&)
{
    return QStringLiteral("rowid");
}

// A list of `count` rowids, 1 to count.
std::shared_ptr<RowidList> rowidsUpTo(size_t count)
{
    auto rowids = std::make_shared<RowidList>();
    for (size_t r = 1; r <= count; ++r)
        rowids->append(qint64(r));
    rowids->trim();
    return rowids;
}

// The address space the process takes now, in bytes.
rlim_t addressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

// Ends the test run with a message naming `what` unless it is destroyed
// within `patience`: for work that could otherwise run for ever.
class Watchdog {
public:
    Watchdog(std::chrono::seconds patience, const char* what)
        : mWhat(what), mWatcher([this, patience] {
              std::unique_lock lock(mMutex);
              if (!mEnding.wait_for(lock, patience, [this] { return mEnded; }))
                  qFatal("\"%s\" still runs after %lld seconds: the statement time limit did not stop it",
                         mWhat.constData(), static_cast<long long>(patience.count()));
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mMutex);
            mEnded = true;
        }
        mEnding.notify_one();
        mWatcher.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    const QByteArray mWhat;
    std::mutex mMutex;
    std::condition_variable mEnding;
    bool mEnded = false;
    std::thread mWatcher; // last: it starts once the rest is made
};

QStringList throughCursor(VCursor& cursor)
{
    QStringList rows;
    for (bool more = cursor.FirstRecord(); more; more = cursor.NextRecord()) {
        QStringList fields;
        for (int f = 1; f <= cursor.FieldCount(); ++f)
            fields << cursor.Field(f)->GetString();
        rows << fields.join(u'|');
    }
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<SqlValue>)

class TestEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;
    QString mPath;
    VDatabase mDb;

private slots:
    void initTestCase()
    {
        mPath = mDir.filePath(QStringLiteral("directory.vdb"));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(mPath.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        mDb.Open(FolderItem(mPath));
        QCOMPARE(mDb.ErrNumber(), 0);
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("kind"); // what stands at the path, as makeItem makes it
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("error");
        const QString cannotOpen = QStringLiteral("unable to open database file");
        const QString notADatabase = QStringLiteral("file is not a database");
        QTest::newRow("missing") << "none" << QByteArray() << SQLITE_CANTOPEN << cannotOpen;
        QTest::newRow("folder") << "folder" << QByteArray() << SQLITE_CANTOPEN << cannotOpen;
        QTest::newRow("pipe") << "pipe" << QByteArray() << SQLITE_CANTOPEN << cannotOpen;
        QTest::newRow("empty file") << "file" << QByteArray() << SQLITE_NOTADB << notADatabase;
        QTest::newRow("short header") << "file" << QByteArray("SQLite format 3") << SQLITE_NOTADB << notADatabase;
        QTest::newRow("header of a text") << "file" << QByteArray("SQLite format 3 and more text") << SQLITE_NOTADB
                                          << notADatabase;
        QTest::newRow("not a database") << "file" << QByteArray(4096, 'x') << SQLITE_NOTADB << notADatabase;
    }
    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(int, number);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.vdb"));
        QVERIFY(makeItem(path, kind, content));
        VDatabase db;
        db.Open(FolderItem(path));
        QCOMPARE(db.ErrNumber(), number);
        QCOMPARE(db.ErrString(), error);
        QVERIFY(!db.IsOpen());
        QVERIFY(!db.SqlSelect(QStringLiteral("SELECT 1")));
    }

    void openingNoItemThrows()
    {
        VDatabase db;
        QVERIFY_THROWS_EXCEPTION(NilObjectException, db.Open(FolderItem()));
    }

    void refusedStatementsLeaveTheFileAlone_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("second statement") << "SELECT * FROM DATA; DELETE FROM DATA";
        QTest::newRow("two selects") << "SELECT 1; SELECT 2";
        QTest::newRow("delete") << "DELETE FROM DATA";
        QTest::newRow("insert") << "INSERT INTO Empty VALUES (1, 'a')";
        QTest::newRow("update") << "UPDATE DATA SET Town = 'x'";
        QTest::newRow("create") << "CREATE TABLE t (a)";
        QTest::newRow("drop") << "DROP TABLE Empty";
        QTest::newRow("attach") << "ATTACH DATABASE ':memory:' AS m";
        QTest::newRow("pragma") << "PRAGMA writable_schema = 1";
        QTest::newRow("schema table") << "UPDATE sqlite_master SET sql = '' WHERE name = 'DATA'";
        QTest::newRow("transaction") << "BEGIN";
        QTest::newRow("vacuum") << "VACUUM";
        QTest::newRow("empty") << "  -- nothing\n";
        QTest::newRow("syntax") << "SELEKT * FROM DATA";
        QTest::newRow("no such table") << "SELECT * FROM Nowhere";
    }
    void refusedStatementsLeaveTheFileAlone()
    {
        QFETCH(QString, sql);
        const QByteArray before = fileHash(mPath);
        QVERIFY(!mDb.SqlSelect(sql));
        QVERIFY(mDb.ErrNumber() != 0);
        QVERIFY(!mDb.ErrString().isEmpty());
        QCOMPARE(mDb.SqlExecute(sql), -1);
        QVERIFY(mDb.ErrNumber() != 0);
        QVERIFY(!mDb.SqlSelectFew(sql, {}));
        QVERIFY(mDb.ErrNumber() != 0);
        QVERIFY(!mDb.ErrString().isEmpty());
        QCOMPARE(fileHash(mPath), before);
        QCOMPARE(direct(mPath, QStringLiteral("SELECT count(*) FROM DATA")), QStringList{QStringLiteral("5")});

        // The next statement that works clears the error.
        QVERIFY(mDb.SqlSelect(QStringLiteral("SELECT 1")));
        QCOMPARE(mDb.ErrNumber(), 0);
        QCOMPARE(mDb.ErrString(), QString());
    }

    void propertyStatementIsANoOp()
    {
        VDatabase neverOpened;
        QCOMPARE(neverOpened.SqlExecute(QStringLiteral("SET Property WarningMode To False")), 0);
        QCOMPARE(neverOpened.ErrNumber(), 0);
        QCOMPARE(mDb.SqlExecute(QStringLiteral("set property WarningMode to False")), 0);
    }

    void failuresThrowWhenAskedTo()
    {
        DatabaseEngine::ThrowExceptions(true);
        bool thrown = false;
        try {
            mDb.SqlSelect(QStringLiteral("SELECT * FROM Nowhere"));
        } catch (const RuntimeException& e) {
            thrown = e.Message() == QLatin1String("no such table: Nowhere");
        }
        DatabaseEngine::ThrowExceptions(false);
        QVERIFY(thrown);
        QVERIFY(mDb.ErrNumber() != 0);
    }

    void resultsMatchTheEngine_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("split");
        QTest::newRow("all, default sort") << "SELECT * FROM [data] ORDER BY [Data].[_ILast|Name], [Data].[Town]" << true;
        QTest::newRow("where") << "SELECT [Last|Name], Town FROM DATA WHERE ([DATA].[_IKEY]=11)" << true;
        QTest::newRow("joined") << "SELECT [DATA].* , [ADDRESSES].[City] , [ADDRESSES].[_ICity]  FROM [ADDRESSES], [DATA] "
                                   "WHERE  [DATA].[_IKEY] = [ADDRESSES].[_IKEY]  AND ( (  ([ADDRESSES].[_ICity] = 2) ) ) "
                                   " ORDER BY [Data].[_ILast|Name] DESC" << true;
        QTest::newRow("aliases") << "SELECT d.Town, a.City FROM DATA AS d, Addresses a WHERE d._IKEY = a._IKEY ORDER BY a.City, d._IKEY" << true;
        QTest::newRow("distinct") << "SELECT DISTINCT Town FROM DATA ORDER BY Town" << false;
        QTest::newRow("aggregate") << "SELECT count(*), max(Score) FROM DATA" << false;
        QTest::newRow("group") << "SELECT Town, count(*) FROM DATA GROUP BY Town ORDER BY Town" << false;
        QTest::newRow("named columns") << "SELECT Town AS Note, _IKEY FROM DATA ORDER BY Note, _IKEY" << false;
        QTest::newRow("named without AS") << "SELECT Town Note, _IKEY FROM DATA ORDER BY Note DESC, _IKEY" << false;
        QTest::newRow("order by number") << "SELECT Town, _IKEY FROM DATA ORDER BY 1 DESC, 2" << false;
        QTest::newRow("limit") << "SELECT _IKEY FROM DATA ORDER BY _IKEY LIMIT 2" << false;
        QTest::newRow("no table") << "SELECT 1, 'two'" << false;
        QTest::newRow("subquery") << "SELECT _IKEY FROM DATA WHERE _IKEY IN (SELECT _IKEY FROM Addresses) ORDER BY _IKEY" << true;
        QTest::newRow("trailing semicolon") << "SELECT Town FROM DATA ORDER BY _IKEY;  " << true;
        QTest::newRow("scalar functions") << "SELECT upper(Town), lower([Last|Name]), length(Note), substr(Town, 2, 2), "
                                             "abs(Score), coalesce(Note, 'none'), min(_IKEY, 12), max(Score, 0), "
                                             "round(Score), typeof(Score), date('2020-02-28', '+1 day') "
                                             "FROM DATA ORDER BY _IKEY" << false;
        QTest::newRow("aggregates") << "SELECT count(*), count(Note), sum(Score), total(Score), avg(_IKEY), min(Town), "
                                       "max(Town), group_concat(Town, ',') FROM DATA" << false;
        QTest::newRow("compared values") << "SELECT _IKEY, Town FROM DATA WHERE Town <> 'Oslo' AND _IKEY >= 11 "
                                            "AND [Last|Name] != 'Cole' AND Score < 3 ORDER BY _IKEY" << true;
        QTest::newRow("qualifier as a text") << "SELECT _IKEY FROM DATA WHERE Note = 'DATA'.Note ORDER BY _IKEY" << true;
        QTest::newRow("subquery with its own order")
            << "SELECT _IKEY FROM DATA WHERE _IKEY = (SELECT _IKEY FROM Addresses WHERE City = 'Oslo' ORDER BY 1 DESC LIMIT 1)"
            << true;
        QTest::newRow("a whole table, in its own order") << "SELECT * FROM DATA" << true;
        QTest::newRow("like and glob") << "SELECT Town FROM DATA WHERE Town LIKE 'o%' OR Town GLOB 'R*' ORDER BY _IKEY" << true;
    }
    void resultsMatchTheEngine()
    {
        QFETCH(QString, sql);
        QFETCH(bool, split);
        QCOMPARE(SplitSelect(sql, plainRowid).has_value(), split);
        VCursorPtr cursor = mDb.SqlSelect(sql);
        QVERIFY2(cursor, qPrintable(mDb.ErrString()));
        const QStringList expected = direct(mPath, sql);
        QCOMPARE(cursor->RecordCount(), int(expected.size()));
        QCOMPARE(throughCursor(*cursor), expected);
    }

    // A short statement run with whole numbers bound, again and again: its
    // rows as SQLite gives them, each run with its own numbers, and whether
    // SQLite had to read through the table or sort to answer.
    void fewRowsWithBoundNumbers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<qint64>>("parameters");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("scanned");
        const QString seek = QStringLiteral("SELECT [Last|Name], [_ILast|Name] FROM DATA WHERE [_ILast|Name] >= ?1 "
                                            "ORDER BY [_ILast|Name] LIMIT 1");
        QTest::newRow("a seek by index") << seek << QList<qint64>{3} << QStringList{QStringLiteral("Cole|3")} << false;
        QTest::newRow("the same seek for another key")
            << seek << QList<qint64>{0} << QStringList{QStringLiteral("Adams|1")} << false;
        QTest::newRow("a seek beyond every key") << seek << QList<qint64>{5} << QStringList() << false;
        QTest::newRow("no index on the key")
            << QStringLiteral("SELECT City, _ICity FROM Addresses WHERE _ICity >= ?1 ORDER BY _ICity LIMIT 1")
            << QList<qint64>{2} << QStringList{QStringLiteral("Oslo|2")} << true;
        QTest::newRow("two numbers")
            << QStringLiteral("SELECT _IKEY FROM DATA WHERE _IKEY BETWEEN ?1 AND ?2 ORDER BY rowid")
            << QList<qint64>{11, 13} << QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}
            << true;
    }
    void fewRowsWithBoundNumbers()
    {
        QFETCH(QString, sql);
        QFETCH(QList<qint64>, parameters);
        QFETCH(bool, scanned);
        bool told = !scanned; // the wrong answer until told
        VCursorPtr rows = mDb.SqlSelectFew(sql, parameters, &told);
        QVERIFY(rows);
        QCOMPARE(mDb.ErrNumber(), 0);
        QTEST(throughCursor(*rows), "rows");
        QCOMPARE(told, scanned);
    }

    // A statement can only compute with the stored values: functions that
    // reach past them are refused when the statement is prepared.
    void functionsThatReachPastTheDataAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        const QString tokenizer = QStringLiteral("not authorized to use function: fts3_tokenizer");
        QTest::newRow("tokenizer redirected") << "SELECT fts3_tokenizer('simple', x'4141414141414141')" << tokenizer;
        QTest::newRow("tokenizer address") << "SELECT hex(fts3_tokenizer('simple'))" << tokenizer;
        QTest::newRow("tokenizer in a condition")
            << "SELECT body FROM Notes WHERE fts3_tokenizer('simple', x'4141414141414141') IS NOT NULL" << tokenizer;
        QTest::newRow("extension") << "SELECT load_extension('libvantorra-missing.so')"
                                   << "not authorized to use function: load_extension";
        QTest::newRow("engine version") << "SELECT sqlite_version()" << "not authorized to use function: sqlite_version";
        QTest::newRow("compile options") << "SELECT sqlite_compileoption_get(0)"
                                         << "not authorized to use function: sqlite_compileoption_get";
        QTest::newRow("raw r-tree node") << "SELECT rtreenode(2, x'0000')" << "not authorized to use function: rtreenode";
        QTest::newRow("pragma function") << "SELECT name FROM pragma_table_info('Notes')" << "not authorized";
    }
    void functionsThatReachPastTheDataAreRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        const QString path = mDir.filePath(QStringLiteral("notes.vdb"));
        QVERIFY(writeSqlFixture(path, QStringLiteral("CREATE TABLE Notes (body TEXT);"
                                                     "INSERT INTO Notes VALUES ('river crossing'), ('mountain pass');")));
        VDatabase db;
        db.Open(FolderItem(path));
        QCOMPARE(db.ErrNumber(), 0);
        QVERIFY(!db.SqlSelect(sql));
        QVERIFY(db.ErrNumber() != 0);
        QCOMPARE(db.ErrString(), error);

        // The database goes on answering.
        VCursorPtr found = db.SqlSelect(QStringLiteral("SELECT body FROM Notes WHERE body LIKE 'river%'"));
        QVERIFY2(found, qPrintable(db.ErrString()));
        QCOMPARE(throughCursor(*found), QStringList{QStringLiteral("river crossing")});
    }

    void splitStatements()
    {
        QStringList asked;
        const auto rowidName = [&asked](const QString& table) -> std::optional<QString> {
            asked << table;
            return table == QLatin1String("DATA") ? QStringLiteral("_rowid_") : QStringLiteral("rowid");
        };
        const auto split = SplitSelect(QStringLiteral("SELECT [DATA].* FROM [BRANCH], [DATA] WHERE x = 1 ORDER BY y"),
                                       rowidName);
        QVERIFY(split);
        QCOMPARE(asked, QStringList({QStringLiteral("BRANCH"), QStringLiteral("DATA")}));
        QCOMPARE(split->tables, 2);
        QCOMPARE(split->identitySql, QStringLiteral("SELECT [BRANCH].rowid, [DATA]._rowid_ FROM [BRANCH], [DATA] WHERE x = ?1 ORDER BY y"));
        QCOMPARE(split->identityValues, std::vector<SqlValue>{qint64(1)});
        QCOMPARE(split->rowSql, QStringLiteral("SELECT [DATA].* FROM [BRANCH], [DATA] WHERE [BRANCH].rowid = ?1 AND [DATA]._rowid_ = ?2"));

        // Names reach the lookup as SQLite reads them; aliases address the rows.
        asked.clear();
        const auto aliased = SplitSelect(QStringLiteral("SELECT d.a FROM \"Da\"\"ta\" AS d, `x``y` e, Plain ORDER BY d.a"), rowidName);
        QVERIFY(aliased);
        QCOMPARE(asked, QStringList({QStringLiteral("Da\"ta"), QStringLiteral("x`y"), QStringLiteral("Plain")}));
        QCOMPARE(aliased->identitySql, QStringLiteral("SELECT d.rowid, e.rowid, Plain.rowid FROM \"Da\"\"ta\" AS d, `x``y` e, Plain ORDER BY d.a"));

        // A whole table is read in its own order, as it would be as written,
        // not in the order of an index that holds its rowids.
        QCOMPARE(SplitSelect(QStringLiteral("SELECT * FROM [data]"), plainRowid)->identitySql,
                 QStringLiteral("SELECT [data].rowid FROM [data] ORDER BY [data].rowid"));

        // A table whose rows cannot be addressed gives no split.
        const auto noRowid = [](const QString& table) -> std::optional<QString> {
            return table == QLatin1String("v") ? std::nullopt : std::optional<QString>(QStringLiteral("rowid"));
        };
        QVERIFY(!SplitSelect(QStringLiteral("SELECT * FROM t, v WHERE t.a = v.a"), noRowid));
        QVERIFY(!SplitSelect(QStringLiteral("SELECT a FROM t WHERE b = ?"), plainRowid));
        QVERIFY(!SplitSelect(QStringLiteral("SELECT a FROM t JOIN u ON t.x = u.x"), plainRowid));
        QVERIFY(!SplitSelect(QStringLiteral("SELECT 'unterminated FROM t"), plainRowid));
    }

    // The values a statement compares with become parameters of its identity
    // scan, so that the record queries of one table share one statement; a
    // token that is no plain value, or whose place needs it written, stays.
    void comparedValuesBecomeParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<std::vector<SqlValue>>("values");
        QTest::newRow("record query") << "SELECT * FROM [DATA] WHERE ([DATA].[_IKEY]=12)"
                                      << "SELECT [DATA].rowid FROM [DATA] WHERE ([DATA].[_IKEY]=?1)"
                                      << std::vector<SqlValue>{qint64(12)};
        QTest::newRow("operators") << "SELECT a FROM t WHERE b <> 'O''Brien' AND c>=5 AND d != 007 AND e == '' ORDER BY a = 'x'"
                                   << "SELECT t.rowid FROM t WHERE b <> ?1 AND c>=?2 AND d != ?3 AND e == ?4 ORDER BY a = ?5"
                                   << std::vector<SqlValue>{QByteArray("O'Brien"), qint64(5), qint64(7), QByteArray(),
                                                            QByteArray("x")};
        QTest::newRow("kept as written")
            << "SELECT a FROM t WHERE b = -5 OR c = 1.5 OR d = 0x10 OR e = x'00' OR f = 't'.g OR h IN (1, 'two') "
               "OR i LIKE 'a%' OR j = 12345678901234567890 OR k = \"text\" OR l BETWEEN 1 AND 2"
            << "SELECT t.rowid FROM t WHERE b = -5 OR c = 1.5 OR d = 0x10 OR e = x'00' OR f = 't'.g OR h IN (1, 'two') "
               "OR i LIKE 'a%' OR j = 12345678901234567890 OR k = \"text\" OR l BETWEEN 1 AND 2"
            << std::vector<SqlValue>{};
        QTest::newRow("subquery") << "SELECT a FROM t WHERE a IN (SELECT a FROM u WHERE c='z' ORDER BY 1 LIMIT 2)"
                                  << "SELECT t.rowid FROM t WHERE a IN (SELECT a FROM u WHERE c=?1 ORDER BY 1 LIMIT 2)"
                                  << std::vector<SqlValue>{QByteArray("z")};
    }
    void comparedValuesBecomeParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QString, identity);
        QFETCH(std::vector<SqlValue>, values);
        const auto split = SplitSelect(sql, plainRowid);
        QVERIFY(split);
        QCOMPARE(split->identitySql, identity);
        QCOMPARE(split->identityValues, values);
    }

    // A column may be called rowid, oid or _rowid_ in any letter case, and
    // then hides the row's identity behind it; some tables have none. The
    // cursor reads the statement's own rows all the same, and keeps just
    // their order whenever one rowid name is still free.
    void columnsNamedLikeTheRowid_data()
    {
        QTest::addColumn<QString>("schema"); // table or view T
        QTest::addColumn<bool>("keyed");
        QTest::newRow("rowid") << "CREATE TABLE T (RowId VARCHAR(10), Town VARCHAR(20));"
                                  "INSERT INTO T VALUES ('c', 'Oslo'), ('a', 'Lima'), ('b', 'Rome')" << true;
        QTest::newRow("oid") << "CREATE TABLE T (OID VARCHAR(10), Town VARCHAR(20));"
                                "INSERT INTO T VALUES ('c', 'Oslo'), ('a', 'Lima'), ('b', 'Rome')" << true;
        QTest::newRow("_rowid_") << "CREATE TABLE T (_rowid_ INTEGER, Town VARCHAR(20));"
                                    "INSERT INTO T VALUES (30, 'Oslo'), (10, 'Lima'), (20, 'Rome')" << true;
        QTest::newRow("rowid and _rowid_") << "CREATE TABLE T (ROWID TEXT, _ROWID_ TEXT, Town VARCHAR(20));"
                                              "INSERT INTO T VALUES ('c', 3, 'Oslo'), ('a', 1, 'Lima'), (NULL, 2, 'Rome')"
                                           << true;
        QTest::newRow("all three") << "CREATE TABLE T (rowid TEXT, oid TEXT, _rowid_ TEXT, Town VARCHAR(20));"
                                      "INSERT INTO T VALUES ('c', 'c', 'c', 'Oslo'), ('a', 'a', 'a', 'Lima'),"
                                      " ('b', 'b', 'b', 'Rome')" << false;
        QTest::newRow("integer key named rowid") << "CREATE TABLE T (rowid INTEGER PRIMARY KEY, Town VARCHAR(20));"
                                                    "INSERT INTO T VALUES (30, 'Oslo'), (10, 'Lima'), (20, 'Rome')"
                                                 << true;
        QTest::newRow("without rowid") << "CREATE TABLE T (Code VARCHAR(10) PRIMARY KEY, Town VARCHAR(20)) WITHOUT ROWID;"
                                          "INSERT INTO T VALUES ('c', 'Oslo'), ('a', 'Lima'), ('b', 'Rome')" << false;
        QTest::newRow("without rowid, key named rowid")
            << "CREATE TABLE T (rowid INTEGER PRIMARY KEY, Town VARCHAR(20)) WITHOUT ROWID;"
               "INSERT INTO T VALUES (30, 'Oslo'), (10, 'Lima'), (20, 'Rome')" << false;
    }
    void columnsNamedLikeTheRowid()
    {
        QFETCH(QString, schema);
        QFETCH(bool, keyed);
        const QString path = mDir.filePath(QStringLiteral("shadow.vdb"));
        QVERIFY(writeSqlFixture(path, schema + QStringLiteral(";CREATE TABLE D (Town VARCHAR(20), Country VARCHAR(20));"
                                                              "INSERT INTO D VALUES ('Oslo', 'Norway'), ('Lima', 'Peru');")));
        VDatabase db;
        db.Open(FolderItem(path));
        const QStringList statements = {
            QStringLiteral("SELECT * FROM [t] WHERE Town <> 'Rome' ORDER BY Town DESC"),
            QStringLiteral("SELECT t.*, d.Country FROM T AS t, D d WHERE t.Town = d.Town ORDER BY d.Country"),
        };
        for (const QString& sql : statements) {
            VCursorPtr cursor = db.SqlSelect(sql);
            QVERIFY2(cursor, qPrintable(db.ErrString()));
            QCOMPARE(throughCursor(*cursor), direct(path, sql));
            QCOMPARE(cursor->BytesPerRecord() == 4.0 * (sql.contains(QLatin1String(" D ")) ? 2 : 1), keyed);
        }
    }

    // A full-text table's own tables, left behind when the full-text table
    // was taken out of the schema, are ordinary tables: the file opens, and
    // they are read as any other.
    void tablesLeftByARemovedFullTextTable()
    {
        const QString path = mDir.filePath(QStringLiteral("leftover.vdb"));
        QVERIFY(writeSqlFixture(path, QStringLiteral("CREATE VIRTUAL TABLE Notes USING fts4(body);"
                                                     "INSERT INTO Notes VALUES ('river crossing');"
                                                     "PRAGMA writable_schema = ON;"
                                                     "DELETE FROM sqlite_schema WHERE name = 'Notes';")));
        VDatabase db;
        db.Open(FolderItem(path));
        QVERIFY2(db.IsOpen(), qPrintable(db.ErrString()));
        VCursorPtr cursor = db.SqlSelect(QStringLiteral("SELECT c0body FROM Notes_content"));
        QVERIFY2(cursor, qPrintable(db.ErrString()));
        QCOMPARE(throughCursor(*cursor), QStringList{QStringLiteral("river crossing")});
    }

    void positions()
    {
        VCursorPtr cursor = mDb.SqlSelect(QStringLiteral("SELECT _IKEY FROM DATA ORDER BY _IKEY DESC"));
        QVERIFY(cursor);
        QCOMPARE(cursor->Position(), 1); // a new cursor stands on its first record
        QCOMPARE(cursor->Field(1)->GetString(), QStringLiteral("14"));
        QVERIFY(cursor->Position(4));
        QCOMPARE(cursor->Field(1)->GetString(), QStringLiteral("11"));
        QVERIFY(!cursor->Position(0));
        QVERIFY(!cursor->Position(6));
        QCOMPARE(cursor->Position(), 4);
        QVERIFY(cursor->PrevRecord());
        QCOMPARE(cursor->Field(1)->GetString(), QStringLiteral("12"));
        QVERIFY(cursor->LastRecord());
        QVERIFY(!cursor->NextRecord());
        QCOMPARE(cursor->Position(), 5);
        QVERIFY(cursor->FirstRecord());
        QVERIFY(!cursor->PrevRecord());
        QCOMPARE(cursor->Field(1)->GetString(), QStringLiteral("14"));
    }

    void emptyResult()
    {
        VCursorPtr cursor = mDb.SqlSelect(QStringLiteral("SELECT * FROM Empty ORDER BY _IKEY"));
        QVERIFY(cursor);
        QCOMPARE(cursor->RecordCount(), 0);
        QCOMPARE(cursor->Position(), 0);
        QVERIFY(!cursor->FirstRecord());
        QVERIFY(!cursor->NextRecord());
        QVERIFY(cursor->Field(QStringLiteral("Value")));
        QCOMPARE(cursor->Field(QStringLiteral("Value"))->GetString(), QString());
    }

    void fieldsByNameAndType()
    {
        VCursorPtr cursor = mDb.SqlSelect(QStringLiteral("SELECT * FROM [data] WHERE [Data].[_IKEY] = 10"));
        QVERIFY(cursor);
        QCOMPARE(cursor->FieldCount(), 6);
        QVERIFY(!cursor->Field(QStringLiteral("Last Name")));
        QVERIFY(!cursor->Field(0));
        QVERIFY(!cursor->Field(7));
        VField* name = cursor->Field(QStringLiteral("last|name"));
        QVERIFY(name);
        QCOMPARE(name->Name(), QStringLiteral("Last|Name"));
        QCOMPARE(name->Type(), VFieldType::VarChar);
        QCOMPARE(name->MaxLength(), 30);
        QCOMPARE(name->GetString(), QStringLiteral("Baker"));
        QCOMPARE(cursor->Field(1)->Type(), VFieldType::Integer);
        QCOMPARE(cursor->Field(1)->GetString(), QStringLiteral("10"));
        QCOMPARE(cursor->Field(QStringLiteral("Note"))->Type(), VFieldType::Text);
        QCOMPARE(cursor->Field(QStringLiteral("Note"))->GetString(), QString());
        QVERIFY(cursor->Field(QStringLiteral("Note"))->IsNull());
        QCOMPARE(cursor->Field(QStringLiteral("Score"))->Type(), VFieldType::Real);
        QCOMPARE(cursor->Field(QStringLiteral("Score"))->GetString(), QStringLiteral("1.5"));
    }

    // Statements are prepared once and lent out: two live cursors on the same
    // text each read their own rows, and a statement that failed half-way is
    // whole again for the next query.
    void cursorsOfTheSameStatementKeepApart()
    {
        const QString sql = QStringLiteral("SELECT Town, _IKEY FROM DATA ORDER BY _IKEY");
        VCursorPtr first = mDb.SqlSelect(sql);
        VCursorPtr second = mDb.SqlSelect(sql);
        QVERIFY(first && second);
        QVERIFY(first->Position(2));
        QVERIFY(second->Position(4));
        QCOMPARE(first->Field(1)->GetString(), QStringLiteral("Lima"));
        QCOMPARE(second->Field(1)->GetString(), QStringLiteral("Rome"));
        QCOMPARE(first->Field(2)->GetString(), QStringLiteral("11"));
        first.reset();
        VCursorPtr third = mDb.SqlSelect(sql);
        QVERIFY(third->LastRecord());
        QCOMPARE(second->Field(2)->GetString(), QStringLiteral("13"));
        QCOMPARE(throughCursor(*third), direct(mPath, sql));
        QCOMPARE(throughCursor(*second), direct(mPath, sql));
    }

    void statementThatFailsHalfWayCanRunAgain()
    {
        // Only the entry with key 11 makes abs() overflow.
        const QString failing = QStringLiteral("SELECT Town FROM DATA WHERE abs(_IKEY - 9223372036854775807 - 12) >= 0 "
                                               "ORDER BY _IKEY");
        for (int run = 0; run < 2; ++run) {
            QVERIFY(!mDb.SqlSelect(failing));
            QCOMPARE(mDb.ErrString(), QStringLiteral("integer overflow"));
        }
        VCursorPtr cursor = mDb.SqlSelect(QStringLiteral("SELECT Town FROM DATA WHERE _IKEY = 12 ORDER BY _IKEY"));
        QVERIFY(cursor);
        QCOMPARE(throughCursor(*cursor), QStringList{QStringLiteral("Oslo")});
    }

    void cursorOutlivesItsDatabase()
    {
        VCursorPtr cursor;
        {
            VDatabase db;
            db.Open(FolderItem(mPath));
            cursor = db.SqlSelect(QStringLiteral("SELECT Town FROM DATA ORDER BY _IKEY"));
            db.Close();
        }
        QVERIFY(cursor->Position(3));
        QCOMPARE(cursor->Field(1)->GetString(), QStringLiteral("Oslo"));
    }

    // Rowids are kept in 32 bits while they fit and in 64 once one does not;
    // long results take several blocks.
    void rowidsOfAnySize_data()
    {
        QTest::addColumn<QString>("rows"); // rows of W (rowid, v) amid the 20,000 numbered ones
        QTest::addColumn<double>("bytes"); // per record
        QTest::newRow("32 bits") << "(4294967295, '10000a')" << 4.0;
        QTest::newRow("wider") << "(4294967296, '10000a')" << 8.0;
        QTest::newRow("negative") << "(-7, '10000a')" << 8.0;
    }
    void rowidsOfAnySize()
    {
        QFETCH(QString, rows);
        QFETCH(double, bytes);
        const QString path = mDir.filePath(QStringLiteral("wide.vdb"));
        QVERIFY(writeSqlFixture(path, QStringLiteral("CREATE TABLE W (v TEXT);"
                                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                                                     " INSERT INTO W (rowid, v) SELECT i, printf('%05d', (i * 7919) % 20000) FROM n;"
                                                     "INSERT INTO W (rowid, v) VALUES ") + rows));
        VDatabase db;
        db.Open(FolderItem(path));
        const QString sql = QStringLiteral("SELECT v, rowid FROM W ORDER BY v DESC, rowid");
        VCursorPtr cursor = db.SqlSelect(sql);
        QVERIFY(cursor);
        QCOMPARE(cursor->RecordCount(), 20001);
        QCOMPARE(throughCursor(*cursor), direct(path, sql));
        QCOMPARE(cursor->BytesPerRecord(), bytes);
    }

    void orderIsKeptInFourBytesARecord()
    {
        VCursorPtr cursor = mDb.SqlSelect(QStringLiteral("SELECT * FROM DATA ORDER BY [_ILast|Name]"));
        QVERIFY(cursor);
        QCOMPARE(cursor->BytesPerRecord(), 4.0);
    }

    // A value's beginning is read no further than it goes, and a column on
    // its own without the rest of its row. Where the end of a long value is
    // lost (wiped, as on a damaged copy), its beginning and
    // the number beside it are read all the same: as the grid reads a row,
    // and as the search reads a value by its row.
    void aValuesBeginningIsReadAlone()
    {
        const QString path = mDir.filePath(QStringLiteral("cut.vdb"));
        QVERIFY(writeSqlFixture(path, QStringLiteral("PRAGMA page_size = 4096;"
                                                     "CREATE TABLE DATA (_IKEY INTEGER, Note TEXT, Town TEXT);"
                                                     "INSERT INTO DATA VALUES (1, 'short', 'Oslo'),"
                                                     "(2, 'Dunn' || replace(hex(zeroblob(1000000)), '0', 'n'), 'Lima');")));
        // The last pages of the file, the end of the long value and the
        // town after it, are wiped.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(file.size() - 8 * 4096));
        QCOMPARE(file.write(QByteArray(8 * 4096, '\0')), qint64(8 * 4096));
        file.close();
        VDatabase db;
        db.Open(FolderItem(path));
        QCOMPARE(db.ErrNumber(), 0);
        const VCursorPtr cursor = db.SqlSelect(QStringLiteral("SELECT * FROM [DATA] ORDER BY [_IKEY]"));
        QVERIFY2(cursor, qPrintable(db.ErrString()));
        QVERIFY(cursor->Position(2));
        const QString beginning = QStringLiteral("Dunn") + QString(96, u'n');
        QCOMPARE(cursor->Field(QStringLiteral("Note"))->GetLeading(100), beginning);
        QCOMPARE(cursor->Field(QStringLiteral("_IKEY"))->GetString(), QStringLiteral("2"));
        QVERIFY(!cursor->Field(QStringLiteral("_IKEY"))->IsNull());
        // Read whole, the value cannot be, nor its row.
        QCOMPARE(cursor->Field(QStringLiteral("Note"))->GetString(), QString());
        QCOMPARE(cursor->Field(QStringLiteral("Town"))->GetString(), QString());
        // The first row is whole.
        QVERIFY(cursor->Position(1));
        QCOMPARE(cursor->Field(QStringLiteral("Note"))->GetLeading(100), QStringLiteral("short"));
        QCOMPARE(cursor->Field(QStringLiteral("Town"))->GetString(), QStringLiteral("Oslo"));
        QCOMPARE(db.LeadingValue(QStringLiteral("DATA"), QStringLiteral("Note"), 2, 100), std::optional<QString>(beginning));
        QCOMPARE(db.LeadingValue(QStringLiteral("data"), QStringLiteral("_IKEY"), 2, 100), std::optional<QString>(QStringLiteral("2")));
        // Asked for whole, the value of a row that is whole comes whole.
        QCOMPARE(db.LeadingValue(QStringLiteral("DATA"), QStringLiteral("Town"), 1, -1), std::optional<QString>(QStringLiteral("Oslo")));
        QCOMPARE(db.ErrNumber(), 0);
        // A table that is not there reads nothing, and says why.
        QCOMPARE(db.LeadingValue(QStringLiteral("Nowhere"), QStringLiteral("Note"), 1, 100), std::nullopt);
        QCOMPARE(db.ErrString(), QStringLiteral("no such table: Nowhere"));
    }

    // A beginning read alone is the beginning of the value as read whole,
    // however its characters are encoded: one beyond U+FFFF at the cut
    // gives its first half, as the text cut there does, never a character
    // the value does not hold.
    void aValuesBeginningEndsWhereTheWholeValueWouldBeCut_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoding"); // a file in UTF-16 reads its values with their rows
        const QString mixed = QStringLiteral("\u20AC\u20AC\U0001F600x\U0001F600");
        QTest::newRow("three-byte letters, then one beyond U+FFFF") << mixed << "UTF-8";
        QTest::newRow("one beyond U+FFFF after each three-byte letter")
            << QStringLiteral("\u20AC\U0001F600\u20AC\U0001F600\u20AC\U0001F600") << "UTF-8";
        QTest::newRow("two-byte letters and ASCII") << QStringLiteral("\u00E9a\u00E9\U0001F600b") << "UTF-8";
        QTest::newRow("in a file in UTF-16") << mixed << "UTF-16le";
    }
    void aValuesBeginningEndsWhereTheWholeValueWouldBeCut()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoding);
        const QString path = mDir.filePath(QStringLiteral("beyond.vdb"));
        QFile::remove(path);
        QVERIFY(writeSqlFixture(path, QStringLiteral("PRAGMA encoding = '%1';"
                                                     "CREATE TABLE DATA (_IKEY INTEGER, Note TEXT);"
                                                     "INSERT INTO DATA VALUES (1, '%2');")
                                          .arg(encoding, value)));
        VDatabase db;
        db.Open(FolderItem(path));
        QCOMPARE(db.ErrNumber(), 0);
        const VCursorPtr cursor = db.SqlSelect(QStringLiteral("SELECT * FROM [DATA] ORDER BY [_IKEY]"));
        QVERIFY2(cursor, qPrintable(db.ErrString()));
        QVERIFY(cursor->Position(1));
        QCOMPARE(cursor->Field(QStringLiteral("Note"))->GetString(), value);
        for (qsizetype units = 0; units <= value.size() + 1; ++units) {
            QCOMPARE(cursor->Field(QStringLiteral("Note"))->GetLeading(units), value.left(units));
            QCOMPARE(db.LeadingValue(QStringLiteral("DATA"), QStringLiteral("Note"), 1, units),
                     std::optional<QString>(value.left(units)));
        }
    }

    // A file may hold what no directory does; none of it may hold the
    // program. Each such query fails as a query, with the engine's error.
    void hostileFilesFailAsQueries_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("error");
        const QString tooBig = QStringLiteral("string or blob too big");
        QTest::newRow("a result that grows without end")
            << "CREATE TABLE DATA (_IKEY INTEGER)"
            << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS _IKEY FROM n"
            << SQLITE_INTERRUPT << "interrupted";
        QTest::newRow("a condition that counts without end")
            << "CREATE TABLE DATA (_IKEY INTEGER); INSERT INTO DATA VALUES (1)"
            << "SELECT * FROM [data] WHERE _IKEY < (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
               "SELECT max(i) FROM n)"
            << SQLITE_INTERRUPT << "interrupted";
        QTest::newRow("a value longer than any a directory holds")
            << QStringLiteral("CREATE TABLE DATA (_IKEY INTEGER, Name TEXT);"
                              "INSERT INTO DATA VALUES (1, hex(zeroblob(%1)))")
                   .arg(Connection::kLongestValue / 2 + 1)
            << "SELECT * FROM [data] ORDER BY [Data].[_IKEY]" << SQLITE_TOOBIG << tooBig;
        QTest::newRow("a blob made larger than any a directory holds")
            << "CREATE TABLE DATA (_IKEY INTEGER)" << "SELECT zeroblob(900000000)" << SQLITE_TOOBIG << tooBig;
    }
    void hostileFilesFailAsQueries()
    {
        QFETCH(QString, schema);
        QFETCH(QString, sql);
        // Should the time limit fail, the endless statements would hold the
        // run until ctest gives up on it, saying nothing.
        const Watchdog watchdog(std::chrono::seconds(60), QTest::currentDataTag());
        const QString path = mDir.filePath(QStringLiteral("hostile.vdb"));
        QVERIFY(writeSqlFixture(path, schema));
        // The limit is lowered so that the endless statements fail at once.
        const qint64 limit = DatabaseEngine::StatementTimeLimit();
        DatabaseEngine::StatementTimeLimit(50);
        const auto restore = qScopeGuard([limit] { DatabaseEngine::StatementTimeLimit(limit); });
        VDatabase db;
        db.Open(FolderItem(path));
        QCOMPARE(db.ErrNumber(), 0);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!db.SqlSelect(sql, 1, 2, 2));
        QTEST(db.ErrNumber(), "number");
        QTEST(db.ErrString(), "error");
        QVERIFY(!db.SqlSelectFew(sql, {}));
        QTEST(db.ErrNumber(), "number");
        QTEST(db.ErrString(), "error");
        QVERIFY(timer.elapsed() < 10000);
        // The database goes on answering.
        QVERIFY(db.SqlSelect(QStringLiteral("SELECT 1")));
    }

    // A result larger than the memory left fails as a query instead of
    // ending the program. Run in a child process whose address space is
    // capped a little above what it holds.
    void runningOutOfMemoryFailsAsAQuery()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves far more address space than the cap allows");
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("the address sanitizer reserves far more address space than the cap allows");
#endif
#endif
        // Two hundred values just under the longest allowed: more than four
        // gigabytes once copied into the cursor's rows.
        const QString sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                           "SELECT zeroblob(%1) FROM n")
                                .arg(Connection::kLongestValue - 1);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const rlim_t cap = addressSpace() + rlim_t(512) * 1024 * 1024;
            const rlimit limit{cap, cap};
            // The child ends here whatever happens: it must not go on with
            // the test run it was forked from.
            int outcome = 2;
            try {
                if (setrlimit(RLIMIT_AS, &limit) == 0) {
                    const VCursorPtr cursor = mDb.SqlSelect(sql);
                    outcome = !cursor && mDb.ErrNumber() == SQLITE_NOMEM
                            && mDb.ErrString() == QLatin1String("out of memory")
                        ? 0
                        : 1;
                }
            } catch (...) {
                outcome = 3;
            }
            _exit(outcome);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // 3: the failure escaped the query
    }

    // The blocks of a released result go to the next one instead of back to
    // the system, as many as the largest of the last eight results held.
    void releasedRowidBlocksAreReused()
    {
        constexpr size_t block = RowidBlockPool::kBlockBytes;
        std::shared_ptr<RowidList> rowids = rowidsUpTo(100000); // six full blocks and a shorter last one
        rowids.reset();
        QVERIFY(RowidBlockPool::Shared().idleBytes() >= 6 * block);

        RowidBlockPool pool;
        auto result = [&pool](size_t blocks) {
            std::vector<void*> taken;
            for (size_t b = 0; b < blocks; ++b)
                taken.push_back(pool.take());
            std::sort(taken.begin(), taken.end());
            return taken;
        };
        const std::vector<void*> large = result(6);
        pool.give(large);
        QCOMPARE(pool.idleBytes(), 6 * block);
        const std::vector<void*> next = result(6);
        QCOMPARE(next, large);
        QCOMPARE(pool.idleBytes(), size_t(0));
        pool.give(next);
        // Results of one block each: while a result of six is among the last
        // eight, the pool keeps six blocks; then one.
        for (int r = 0; r < 7; ++r) {
            pool.give(result(1));
            QCOMPARE(pool.idleBytes(), 6 * block);
        }
        pool.give(result(1));
        QCOMPARE(pool.idleBytes(), block);
    }

    // Results too short to fill a block, released after a long one, let
    // its blocks go, as the program releases them: once the last eight
    // results released needed no block, the pool keeps none.
    void idleRowidBlocksGoAfterShortResults()
    {
        constexpr size_t block = RowidBlockPool::kBlockBytes;
        const QString path = mDir.filePath(QStringLiteral("long.vdb"));
        QVERIFY(writeSqlFixture(path, QStringLiteral("CREATE TABLE L (v INTEGER);"
                                                     "WITH RECURSIVE n(i) AS"
                                                     " (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                                                     " INSERT INTO L SELECT i FROM n;")));
        VDatabase db;
        db.Open(FolderItem(path));
        VCursorPtr all = db.SqlSelect(QStringLiteral("SELECT v FROM L ORDER BY v"));
        QVERIFY(all);
        QCOMPARE(all->RecordCount(), 100000);
        all.reset();
        QVERIFY(RowidBlockPool::Shared().idleBytes() >= 6 * block); // six full blocks and a shorter last one
        for (size_t r = 1; r <= RowidBlockPool::kRecentResults; ++r) {
            VCursorPtr few = db.SqlSelect(QStringLiteral("SELECT v FROM L WHERE v <= 1000 ORDER BY v"));
            QVERIFY(few);
            QCOMPARE(few->RecordCount(), 1000);
            few.reset();
            if (r < RowidBlockPool::kRecentResults)
                QVERIFY(RowidBlockPool::Shared().idleBytes() >= 6 * block);
        }
        QCOMPARE(RowidBlockPool::Shared().idleBytes(), size_t(0));
    }

    void cacheSize()
    {
        DatabaseEngine::ShutDown();
        QCOMPARE(DatabaseEngine::CacheSize(), 0);
        DatabaseEngine::Init(3145728);
        QCOMPARE(DatabaseEngine::CacheSize(), 3145728);
        DatabaseEngine::ShutDown();
        QCOMPARE(DatabaseEngine::CacheSize(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
