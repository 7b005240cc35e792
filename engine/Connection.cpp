#include "Connection.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QUrl>
#include <utility>

namespace DatabaseEngine {
qint64 ConnectionCachePragma();
}

namespace {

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

// A one-column query of the engine's own about `table`, each value lowered.
QStringList inspect(sqlite3* db, const char* sql, const QString& table)
{
    QStringList values;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return values;
    const Statement stmt(raw);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(raw, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(raw) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))).toLower();
    return values;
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
    // A file that is not a database shows only when it is first read.
    QByteArray setup = "SELECT count(*) FROM sqlite_schema; PRAGMA query_only = 1;";
    if (const qint64 cache = DatabaseEngine::ConnectionCachePragma())
        setup += " PRAGMA cache_size = " + QByteArray::number(cache) + ";";
    if (sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        errorNumber = sqlite3_errcode(db);
        errorText = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    connection->mAuthorizer.install(db);
    return connection;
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
    // Only an ordinary table keeps its rows by rowid; a view or a virtual
    // table may number them any way or not at all.
    const QStringList kinds = inspect(mDb, "SELECT type || ':' || wr FROM pragma_table_list(?1)", table);
    if (kinds != QStringList{QStringLiteral("table:0")})
        return std::nullopt;
    // A column of one of these names hides the rowid behind it.
    const QStringList columns = inspect(mDb, "SELECT name FROM pragma_table_xinfo(?1)", table);
    for (const QString& alias : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")})
        if (!columns.contains(alias))
            return alias;
    return std::nullopt;
}

Connection::~Connection()
{
    for (const Idle& idle : mIdle)
        sqlite3_finalize(idle.stmt);
    sqlite3_close_v2(mDb);
}

CachedStatement Connection::prepare(const QString& sql)
{
    CachedStatement lent;
    lent.mHash = qHash(sql);
    for (auto idle = mIdle.rbegin(); idle != mIdle.rend(); ++idle) {
        if (idle->hash == lent.mHash && idle->sql == sql) {
            lent.mSql = std::move(idle->sql);
            lent.mStmt = idle->stmt;
            lent.mColumns = std::move(idle->columns);
            lent.mOnRow = idle->onRow;
            lent.mRowParameters = std::move(idle->rowParameters);
            mIdle.erase(std::next(idle).base());
            lent.mOwner = shared_from_this();
            return lent;
        }
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(mDb, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK
        || !stmt) {
        sqlite3_finalize(stmt);
        return lent;
    }
    lent.mSql = sql;
    lent.mStmt = stmt;
    lent.mOwner = shared_from_this();
    return lent;
}

std::shared_ptr<SelectPlan> Connection::planOf(const QString& sql)
{
    const auto known = mPlans.constFind(sql);
    if (known != mPlans.constEnd())
        return *known;
    // Record queries differ in their key: the texts are many, and each is
    // worth keeping only while its page is built.
    if (mPlans.size() >= kPlanLimit)
        mPlans.clear();
    auto plan = std::make_shared<SelectPlan>();
    plan->split = SplitSelect(sql, [this](const QString& table) { return rowidName(table); });
    mPlans.insert(sql, plan);
    return plan;
}

CachedStatement::~CachedStatement()
{
    giveBack();
}

CachedStatement& CachedStatement::operator=(CachedStatement&& other) noexcept
{
    if (this != &other) {
        giveBack();
        mOwner = std::move(other.mOwner);
        mSql = std::move(other.mSql);
        mHash = other.mHash;
        mStmt = std::exchange(other.mStmt, nullptr);
        mColumns = std::move(other.mColumns);
        mOnRow = std::exchange(other.mOnRow, false);
        mRowParameters = std::move(other.mRowParameters);
    }
    return *this;
}

std::shared_ptr<const ColumnLayout> CachedStatement::columns()
{
    if (!mColumns && mStmt)
        mColumns = DescribeColumns(mStmt);
    return mColumns;
}

bool CachedStatement::runForRow(const RowParameters& parameters)
{
    if (mOnRow && mRowParameters == parameters)
        return true;
    mOnRow = false;
    sqlite3_reset(mStmt);
    for (qsizetype i = 0; i < parameters.size(); ++i)
        sqlite3_bind_int64(mStmt, int(i) + 1, parameters[i]);
    if (sqlite3_step(mStmt) != SQLITE_ROW)
        return false;
    mOnRow = true;
    mRowParameters = parameters;
    return true;
}

void CachedStatement::giveBack()
{
    if (!mStmt)
        return;
    if (!mOnRow) {
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
    }
    std::vector<Connection::Idle>& idle = mOwner->mIdle;
    if (idle.size() >= Connection::kIdleLimit) {
        sqlite3_finalize(idle.front().stmt);
        idle.erase(idle.begin());
    }
    idle.push_back({mHash, std::move(mSql), std::exchange(mStmt, nullptr), std::move(mColumns),
                    std::exchange(mOnRow, false), std::move(mRowParameters)});
    mOwner.reset();
}
