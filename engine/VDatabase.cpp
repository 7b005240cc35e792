#include "VDatabase.h"

#include "DatabaseEngine.h"
#include "RowSource.h"
#include "SelectRewriter.h"
#include "platform/RuntimeException.h"

#include <QList>
#include <QRegularExpression>
#include <utility>

namespace {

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

    int number = 0;
    QString text;
    mConnection = Connection::Open(file, number, text);
    if (!mConnection)
        fail(number, text);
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
    auto prepare = [db](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
        return Statement(stmt);
    };

    std::unique_ptr<RowSource> rows;
    // The result's columns: name and declared type.
    QList<std::pair<QString, QString>> columns;
    auto takeColumns = [&columns](sqlite3_stmt* stmt) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const char* declared = sqlite3_column_decltype(stmt, c);
            columns.append({QString::fromUtf8(sqlite3_column_name(stmt, c)),
                            declared ? QString::fromUtf8(declared) : QString()});
        }
    };
    // A plain SELECT runs as its identity scan and its row fetch, never as
    // itself: together they hold every part of it, and each is a single
    // statement that only reads.
    Connection& connection = *mConnection;
    const auto rowidName = [&connection](const QString& table) { return connection.rowidName(table); };
    if (const auto split = SplitSelect(sql, rowidName)) {
        Statement identity = prepare(split->identitySql);
        Statement row = prepare(split->rowSql);
        if (identity && row && sqlite3_stmt_readonly(identity.get()) && sqlite3_stmt_readonly(row.get())) {
            takeColumns(row.get());
            auto keyed = std::make_unique<KeyedRows>(mConnection, std::move(row), split->tables);
            if (!keyed->load(identity.get())) {
                failFromEngine();
                return nullptr;
            }
            rows = std::move(keyed);
        }
    }

    if (!rows) {
        // Anything else runs as written, once its text has proved to be one
        // statement that only reads, and its rows are kept.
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
        auto stored = std::make_unique<StoredRows>();
        if (!stored->load(statement.get())) {
            failFromEngine();
            return nullptr;
        }
        rows = std::move(stored);
        takeColumns(statement.get());
    }

    VCursorPtr cursor(new VCursor(std::move(rows)));
    for (const auto& [name, declared] : columns)
        cursor->addField(name, declared);
    cursor->FirstRecord();
    return cursor;
}
