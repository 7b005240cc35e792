#include "Connection.h"

#include "DatabaseEngine.h"
#include "DirectoryConventions.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace DatabaseEngine {
qint64 ConnectionCachePragma();
}

namespace {

// How many steps of SQLite's virtual machine pass between two looks at the
// clock: a few microseconds of work, so that the look costs nothing
// measurable and a statement overruns its time by no more than that.
constexpr int kStepsBetweenClockLooks = 1000;

// A statement may only read what the directory stores: no writing to the
// schema even where SQLite would allow it, no trust in functions the file
// names in its views and triggers, no tokenizer taken from a pointer that a
// statement hands over, no code loaded from a file.
bool makeDefensive(sqlite3* db)
{
    const std::pair<int, int> settings[] = {{SQLITE_DBCONFIG_DEFENSIVE, 1},
                                            {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                                            {SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0},
                                            {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0}};
    for (const auto& [option, wanted] : settings) {
        int now = -1;
        if (sqlite3_db_config(db, option, wanted, &now) != SQLITE_OK || now != wanted)
            return false;
    }
    return true;
}

// Every SQLite database file starts with these 16 bytes.
bool hasDatabaseHeader(const QString& path)
{
    static const QByteArray header("SQLite format 3\0", 16);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(header.size()) == header;
}

// The rows of one of the engine's own queries, each value as text, with
// `bound` for ?1 when given; none when the query fails.
std::optional<QList<QStringList>> rowsOf(sqlite3* db, const char* sql, const QByteArray& bound = {})
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return std::nullopt;
    const Statement stmt(raw);
    if (!bound.isNull())
        sqlite3_bind_text(raw, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    QList<QStringList> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(raw); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)));
        rows << row;
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

// A one-column query of the engine's own about `table`; none when the query
// fails.
QStringList inspect(sqlite3* db, const char* sql, const QString& table)
{
    QStringList values;
    for (const QStringList& row : rowsOf(db, sql, table.toUtf8()).value_or(QList<QStringList>()))
        values << row.value(0);
    return values;
}

// Whether the file holds only tables and indexes, as every directory does;
// if not, the error number and text name the first thing that is refused.
// Everything else runs code of the file's own while a statement reads: a
// view or a generated column is worked out row by row, a trigger or a
// virtual table does as it pleases, and one such step can take minutes,
// longer than a statement may run, before the time limit is looked at again.
//
// What is judged is what SQLite built from the schema, never the schema's
// text, which SQLite reads more freely than any pattern would: the kind of
// each table as SQLite made it, and the columns it works out itself. The
// kind of the other entries is the schema's own word, which SQLite holds to
// what the entry's statement builds: a file where the two disagree does not
// open at all.
bool holdsOnlyTablesAndIndexes(sqlite3* db, int& errorNumber, QString& errorText)
{
    const auto engineError = [&] {
        errorNumber = sqlite3_errcode(db);
        errorText = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    };
    const auto refuse = [&](const QString& what, const QString& name) {
        errorNumber = SQLITE_NOTADB;
        errorText = QStringLiteral("the file holds the %1 %2; a directory holds only tables and indexes").arg(what, name);
        return false;
    };
    const auto others = rowsOf(db, "SELECT type, name FROM sqlite_schema WHERE type NOT IN ('table', 'index')");
    if (!others)
        return engineError();
    if (!others->isEmpty())
        return refuse(others->first()[0], others->first()[1]);
    // A virtual table comes with ordinary tables of its own, its shadow
    // tables, which SQLite counts as such only beside their virtual table:
    // that is the one named, ahead of every table. Left behind without it,
    // they are ordinary tables, read as any other.
    const auto tables = rowsOf(db, "SELECT type, name FROM pragma_table_list WHERE schema = 'main' "
                                   "ORDER BY type IN ('table', 'shadow')");
    if (!tables)
        return engineError();
    for (const QStringList& table : *tables) {
        const QString& type = table[0];
        const QString& name = table[1];
        if (type == QLatin1String("virtual"))
            return refuse(QStringLiteral("virtual table"), name);
        if (type != QLatin1String("table"))
            return refuse(type, name);
        // 2: a column worked out as it is read; 3: one worked out as it was
        // written.
        const auto generated = rowsOf(db, "SELECT name FROM pragma_table_xinfo(?1) WHERE hidden IN (2, 3)", name.toUtf8());
        if (!generated)
            return engineError();
        if (!generated->isEmpty())
            return refuse(QStringLiteral("generated column"), name + u'.' + generated->first().first());
    }
    return true;
}

} // namespace

std::shared_ptr<Connection> Connection::Open(const FolderItem& file, int& errorNumber, QString& errorText)
{
    // SQLite would wait for ever on a pipe, and take an empty file, or one
    // that is only empty at first sight, for a database without tables.
    auto refuse = [&](int number) {
        errorNumber = number;
        errorText = QString::fromUtf8(sqlite3_errstr(number));
        return nullptr;
    };
    if (!file.IsRegularFile())
        return refuse(SQLITE_CANTOPEN);
    if (!hasDatabaseHeader(file.NativePath()))
        return refuse(SQLITE_NOTADB);

    // immutable: the directory is read-only media, so SQLite takes no locks
    // and writes no journal beside it.
    const QByteArray uri = QUrl::fromLocalFile(file.NativePath()).toEncoded() + "?immutable=1";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    auto connection = std::make_shared<Connection>(db);
    if (rc != SQLITE_OK) {
        errorNumber = db ? sqlite3_errcode(db) : rc;
        errorText = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        return nullptr;
    }
    if (!makeDefensive(db)) {
        errorNumber = SQLITE_ERROR;
        errorText = QStringLiteral("the SQL engine cannot be restricted to reading");
        return nullptr;
    }
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLongestValue);
    sqlite3_progress_handler(db, kStepsBetweenClockLooks, &Connection::onProgress, connection.get());
    // A file that is not a database shows only when it is first read.
    // The file is read, never mapped into memory: a read that fails on a
    // scratched or removed disc comes back as an error the program reports,
    // where a mapped page that cannot be read would end the program.
    QByteArray setup = "SELECT count(*) FROM sqlite_schema; PRAGMA query_only = 1; PRAGMA mmap_size = 0;";
    if (const qint64 cache = DatabaseEngine::ConnectionCachePragma())
        setup += " PRAGMA cache_size = " + QByteArray::number(cache) + ";";
    const TimeLimit limit(*connection);
    if (sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        errorNumber = sqlite3_errcode(db);
        errorText = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    if (!holdsOnlyTablesAndIndexes(db, errorNumber, errorText))
        return nullptr;
    const auto encoding = rowsOf(db, "PRAGMA encoding");
    connection->mUtf8 = encoding && encoding->size() == 1 && encoding->first().value(0) == QLatin1String("UTF-8");
    connection->mAuthorizer.install(db);
    return connection;
}

Connection::~Connection()
{
    mStatements.clear();
    sqlite3_close_v2(mDb);
}

Connection::TimeLimit::TimeLimit(Connection& connection) : mConnection(connection), mSet(!connection.mTimed)
{
    mConnection.mTimed = true;
}

Connection::TimeLimit::~TimeLimit()
{
    if (mSet) {
        mConnection.mTimed = false;
        mConnection.mDeadline.reset();
    }
}

int Connection::onProgress(void* self)
{
    Connection& connection = *static_cast<Connection*>(self);
    if (!connection.mTimed)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    if (!connection.mDeadline) {
        connection.mDeadline = now + std::chrono::milliseconds(DatabaseEngine::StatementTimeLimit());
        return 0;
    }
    return now > *connection.mDeadline ? 1 : 0;
}

std::optional<QString> Connection::rowidName(const QString& table)
{
    const auto known = mRowidNames.constFind(table);
    if (known != mRowidNames.constEnd())
        return *known;
    const std::optional<QString> name = inspectRowidName(table);
    mRowidNames.insert(table, name);
    return name;
}

std::optional<QString> Connection::inspectRowidName(const QString& table)
{
    ReadOnlyAuthorizer::Inspection inspection(mAuthorizer);
    const TimeLimit limit(*this);
    // Only an ordinary table keeps its rows by rowid; a view or a virtual
    // table may number them any way or not at all.
    const QStringList kinds = inspect(mDb, "SELECT type || ':' || wr FROM pragma_table_list(?1)", table);
    if (kinds != QStringList{QStringLiteral("table:0")})
        return std::nullopt;
    // A column of one of these names, in any letter case, hides the rowid
    // behind it.
    const QStringList columns = inspect(mDb, "SELECT name FROM pragma_table_xinfo(?1)", table);
    for (const QString& alias : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")})
        if (std::none_of(columns.begin(), columns.end(),
                         [&alias](const QString& column) { return directory::SameName(column, alias); }))
            return alias;
    return std::nullopt;
}

bool Connection::HoldsNoStatement(sqlite3* db, const char* rest, const char* end)
{
    // What follows a statement may hold nothing but blanks and comments: a
    // second statement would never run, and a caller who wrote one expects
    // it to.
    sqlite3_stmt* second = nullptr;
    const int code = sqlite3_prepare_v2(db, rest, int(end - rest), &second, nullptr);
    const bool none = code == SQLITE_OK && !second;
    sqlite3_finalize(second);
    return none;
}

CachedStatement Connection::prepare(const QString& sql)
{
    CachedStatement lent;
    const size_t hash = qHash(sql);
    if (!mStatements.lend(hash, sql, lent)) {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(mDb, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail)
                != SQLITE_OK
            || !stmt) {
            sqlite3_finalize(stmt);
            return lent;
        }
        if (!HoldsNoStatement(mDb, tail, utf8.constData() + utf8.size())) {
            sqlite3_finalize(stmt);
            return lent;
        }
        lent.mHash = hash;
        lent.mSql = sql;
        lent.mStmt = stmt;
    }
    lent.mOwner = shared_from_this();
    return lent;
}

std::shared_ptr<SelectPlan> Connection::planOf(const QString& sql)
{
    return mPlans.planOf(sql, [this](const QString& text) {
        return SplitSelect(text, [this](const QString& table) { return rowidName(table); });
    });
}
