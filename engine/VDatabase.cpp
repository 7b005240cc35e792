#include "VDatabase.h"

#include "DatabaseEngine.h"
#include "RowSource.h"
#include "SelectRewriter.h"
#include "platform/RuntimeException.h"

#include <QRegularExpression>
#include <QUrl>

namespace DatabaseEngine {
qint64 ConnectionCachePragma();
}

namespace {

// Only reading is authorised on a directory connection.
int readOnlyAuthorizer(void*, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

bool isPropertyStatement(const QString& sql)
{
    static const QRegularExpression property(QStringLiteral("^\\s*SET\\s+PROPERTY\\s+\\w+\\s+TO\\s+\\w+\\s*;?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return property.match(sql).hasMatch();
}

} // namespace

VDatabase::VDatabase(int)
{
}

VDatabase::~VDatabase() = default;

void VDatabase::clearError()
{
    mErrNumber = 0;
    mErrString.clear();
}

void VDatabase::fail(int number, const QString& text)
{
    mErrNumber = number;
    mErrString = text;
    if (DatabaseEngine::ThrowExceptions())
        throw RuntimeException(text);
}

void VDatabase::failFromEngine()
{
    sqlite3* db = mConnection->handle();
    fail(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

void VDatabase::Open(const FolderItem& file)
{
    if (file.IsNull())
        throw NilObjectException(QStringLiteral("No database file to open."));
    Close();
    clearError();

    // immutable: the directory is read-only media, so SQLite takes no locks
    // and writes no journal beside it.
    const QByteArray uri = QUrl::fromLocalFile(file.NativePath()).toEncoded() + "?immutable=1";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    auto connection = std::make_shared<Connection>(db);
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_errcode(db) : rc;
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        fail(code, text);
        return;
    }
    // A file that is not a database shows only when it is first read.
    QByteArray setup = "SELECT count(*) FROM sqlite_schema; PRAGMA query_only = 1;";
    if (const qint64 cache = DatabaseEngine::ConnectionCachePragma())
        setup += " PRAGMA cache_size = " + QByteArray::number(cache) + ";";
    if (sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    sqlite3_set_authorizer(db, readOnlyAuthorizer, nullptr);
    mConnection = std::move(connection);
}

void VDatabase::Close()
{
    mConnection.reset();
}

qint64 VDatabase::SqlExecute(const QString& sql)
{
    clearError();
    if (isPropertyStatement(sql))
        return 0;
    if (!mConnection) {
        fail(SQLITE_MISUSE, QStringLiteral("the database is not open"));
        return -1;
    }
    VCursorPtr result = SqlSelect(sql);
    return result ? 0 : -1;
}

VCursorPtr VDatabase::SqlSelect(const QString& sql, int, int, int)
{
    clearError();
    if (!mConnection) {
        fail(SQLITE_MISUSE, QStringLiteral("the database is not open"));
        return nullptr;
    }
    sqlite3* db = mConnection->handle();

    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail) != SQLITE_OK) {
        failFromEngine();
        return nullptr;
    }
    Statement statement(raw);
    if (!statement) {
        fail(SQLITE_ERROR, QStringLiteral("not an SQL statement"));
        return nullptr;
    }
    // Whatever follows the first statement may hold nothing but blanks and
    // comments; a second statement is refused and never runs.
    sqlite3_stmt* second = nullptr;
    const int tailCode = sqlite3_prepare_v2(db, tail, int(utf8.constData() + utf8.size() - tail), &second, nullptr);
    const bool hasSecond = second != nullptr;
    sqlite3_finalize(second);
    if (tailCode != SQLITE_OK || hasSecond) {
        fail(SQLITE_ERROR, QStringLiteral("only one SQL statement can be run at a time"));
        return nullptr;
    }
    if (!sqlite3_stmt_readonly(statement.get())) {
        fail(SQLITE_READONLY, QStringLiteral("attempt to write a readonly database"));
        return nullptr;
    }

    std::unique_ptr<RowSource> rows;
    sqlite3_stmt* columns = statement.get();
    if (const auto split = SplitSelect(QString::fromUtf8(utf8.constData(), tail - utf8.constData()))) {
        sqlite3_stmt* identity = nullptr;
        sqlite3_stmt* row = nullptr;
        const QByteArray identitySql = split->identitySql.toUtf8(), rowSql = split->rowSql.toUtf8();
        if (sqlite3_prepare_v2(db, identitySql.constData(), -1, &identity, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, rowSql.constData(), -1, &row, nullptr) == SQLITE_OK
            && sqlite3_column_count(row) == sqlite3_column_count(statement.get())) {
            Statement identityScan(identity);
            auto keyed = std::make_unique<KeyedRows>(mConnection, Statement(row), split->tables);
            if (!keyed->load(identityScan.get())) {
                failFromEngine();
                return nullptr;
            }
            columns = row;
            rows = std::move(keyed);
        } else {
            sqlite3_finalize(identity);
            sqlite3_finalize(row);
        }
    }
    if (!rows) {
        auto stored = std::make_unique<StoredRows>();
        if (!stored->load(statement.get())) {
            failFromEngine();
            return nullptr;
        }
        rows = std::move(stored);
    }

    VCursorPtr cursor(new VCursor(std::move(rows)));
    for (int c = 0; c < sqlite3_column_count(columns); ++c) {
        const char* declared = sqlite3_column_decltype(columns, c);
        cursor->addField(QString::fromUtf8(sqlite3_column_name(columns, c)),
                         declared ? QString::fromUtf8(declared) : QString());
    }
    cursor->FirstRecord();
    return cursor;
}
