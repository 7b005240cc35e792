/*
 * Runs read-only queries on the directory's connection and wraps their results in VCursor objects.
 * The last error is recorded in mErrNumber and mErrString, and it is thrown when the engine is set
 * to throw. Every query goes through cursorOf, which clears the error, checks that the connection
 * is open, turns running out of memory into a failure and sets the new cursor on its first record.
 * SqlSelect first tries the plan's split: an identity scan for rowids plus a per-row fetch
 * (KeyedRows). Failing that, it runs the statement once and stores its rows. LeadingValue reads
 * one value through SingleValue, or through SqlSelectFew where that gives nothing.
 */
#include "VDatabase.h"

#include "Connection.h"
#include "DirectoryConventions.h"
#include "DatabaseEngine.h"
#include "RowSource.h"
#include "SelectRewriter.h"
#include "SingleValue.h"
#include "platform/RuntimeException.h"

#include <QRegularExpression>
#include <new>
#include <utility>

namespace {

bool isPropertyStatement(const QString& sql)
{
    // Matches a whole statement SET PROPERTY name TO value in any letter case, with an optional
    // semicolon and blanks; the name and the value are one word each.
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
    // The error is recorded before any throw, so ErrNumber and ErrString hold it either way.
    if (DatabaseEngine::ThrowExceptions())
        throw RuntimeException(text);
}

void VDatabase::failFromEngine()
{
    sqlite3* db = mConnection->handle();
    // SQLite keeps only the handle's latest error, so this must follow the failed call before any
    // other call on the handle.
    fail(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

void VDatabase::Open(const FolderItem& file)
{
    // A null item throws whatever ThrowExceptions says, and before any open connection is closed.
    if (file.IsNull())
        throw NilObjectException(QStringLiteral("No database file to open."));
    // Closing first means that a failed open leaves no connection, not the earlier one.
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
    // Property statements pass before the open check, so they succeed even with no database open.
    if (isPropertyStatement(sql))
        return 0;
    if (!mConnection) {
        fail(SQLITE_MISUSE, QStringLiteral("the database is not open"));
        return -1;
    }
    // Any other statement runs through SqlSelect, which refuses writes; its cursor is dropped, and
    // 0 rows changed is the only success.
    VCursorPtr result = SqlSelect(sql);
    return result ? 0 : -1;
}

VCursorPtr VDatabase::cursorOf(const std::function<Result()>& select)
{
    clearError();
    if (!mConnection) {
        fail(SQLITE_MISUSE, QStringLiteral("the database is not open"));
        return nullptr;
    }
    Result result;
    try {
        result = select();
    } catch (const std::bad_alloc&) {
        // A result too large for the memory left is a failed query, like
        // any other, and the program goes on.
        result = {};
        // sqlite3_errstr gives the engine's own text for the code, so this failure reads like one
        // the engine reported.
        fail(SQLITE_NOMEM, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
    }
    // An empty result means the query failed, and its error has already been recorded.
    if (!result.rows)
        return nullptr;
    VCursorPtr cursor(new VCursor(std::move(result.rows), std::move(result.columns)));
    // A new cursor has position 0, so FirstRecord selects row 0; with no records it fails, and the
    // cursor stays without a current record.
    cursor->FirstRecord();
    return cursor;
}

VCursorPtr VDatabase::SqlSelect(const QString& sql, int, int, int)
{
    return cursorOf([&] {
        // A plain SELECT runs as its identity scan and its row fetch, never
        // as itself: together they hold every part of it, and each is a
        // single statement that only reads. Anything else runs as written.
        Result result;
        const std::shared_ptr<SelectPlan> plan = mConnection->planOf(sql);
        if (plan->split)
            result = selectKeyed(*plan);
        // selectKeyed gives no rows both when the split cannot be used, with nothing recorded, and
        // when its scan failed, with the error recorded. Only the first case falls back to running
        // the statement as written, so a failed query is not run a second time.
        if (!result.rows && mErrNumber == 0)
            result = selectStored(sql);
        return result;
    });
}

VCursorPtr VDatabase::SqlSelectFew(const QString& sql, const QList<qint64>& parameters, bool* scanned)
{
    return cursorOf([&]() -> Result {
        CachedStatement statement = mConnection->prepare(sql);
        // When prepare gives no statement but the handle reports no error, the text is taken to
        // hold more than one statement.
        if (!statement) {
            if (sqlite3_errcode(mConnection->handle()) != SQLITE_OK)
                failFromEngine();
            else
                fail(SQLITE_ERROR, QStringLiteral("only one SQL statement can be run at a time"));
            return {};
        }
        sqlite3_stmt* stmt = statement.get();
        if (!sqlite3_stmt_readonly(stmt)) {
            fail(SQLITE_READONLY, QStringLiteral("attempt to write a readonly database"));
            return {};
        }
        // Binding is by position: parameters[0] binds ?1, parameters[1] binds ?2.
        for (qsizetype i = 0; i < parameters.size(); ++i)
            sqlite3_bind_int64(stmt, int(i) + 1, parameters[i]);
        auto stored = std::make_unique<StoredRows>();
        bool loaded = false;
        {
            // The time limit lasts only for the load inside this block.
            const Connection::TimeLimit limit(*mConnection);
            loaded = stored->load(stmt);
        }
        // The counters are taken back to zero each time: they tell of this
        // run alone.
        const bool fullScan = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1) > 0;
        const bool sorted = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_SORT, 1) > 0;
        const bool indexedNow = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_AUTOINDEX, 1) > 0;
        // The counters are read and reset before the failure check, so a failed run leaves none of
        // its counts for the statement's next use.
        if (!loaded) {
            failFromEngine();
            return {};
        }
        // Any full-table step, sort or automatic index counts: a seek served by an index has all
        // three counters at 0 and gives false.
        if (scanned)
            *scanned = fullScan || sorted || indexedNow;
        Result result;
        result.columns = statement.columns();
        result.rows = std::move(stored);
        return result;
    });
}

std::vector<KeyedRows::ColumnOrigin> VDatabase::originsOf(sqlite3_stmt* row, const SelectSplit& split)
{
    // There is one origin per result column, left as default where the column does not come
    // straight from a table.
    std::vector<KeyedRows::ColumnOrigin> origins(size_t(sqlite3_column_count(row)));
    for (int c = 0; c < int(origins.size()); ++c) {
        const char* database = sqlite3_column_database_name(row, c);
        const char* table = sqlite3_column_table_name(row, c);
        const char* column = sqlite3_column_origin_name(row, c);
        // Expressions give null names, and columns of attached databases are skipped; only tables
        // of main get an origin.
        if (!database || !table || !column || qstrcmp(database, "main") != 0)
            continue;
        KeyedRows::ColumnOrigin& origin = origins[size_t(c)];
        origin.tableName = QString::fromUtf8(table);
        origin.column = QString::fromUtf8(column);
        // The table must stand once in the FROM list: its rowid is then the
        // row's.
        int found = -1;
        for (int t = 0; t < int(split.tableNames.size()); ++t) {
            if (!directory::SameName(split.tableNames[size_t(t)], origin.tableName))
                continue;
            // found ends as the table's index when exactly one entry matches, -1 when none does
            // and -2 when several do. For example, tableNames {A, B, a} with origin a gives -2,
            // because a table that stands twice has no single rowid for the column.
            found = found < 0 ? t : -2;
        }
        if (found < 0)
            continue;
        const std::optional<QString> rowid = mConnection->rowidName(split.tableNames[size_t(found)]);
        // Without a rowid name, the origin keeps its names but gets no table index.
        if (!rowid)
            continue;
        origin.table = found;
        origin.rowidName = *rowid;
    }
    return origins;
}

std::optional<QString> VDatabase::RowidName(const QString& table)
{
    // With no connection this gives none without recording an error, unlike the query methods.
    return mConnection ? mConnection->rowidName(table) : std::nullopt;
}

std::optional<QString> VDatabase::LeadingValue(const QString& table, const QString& column, qint64 rowid,
                                               qsizetype units)
{
    clearError();
    if (!mConnection) {
        fail(SQLITE_MISUSE, QStringLiteral("the database is not open"));
        return std::nullopt;
    }
    // A table without a rowid name fails here with the message for a missing table.
    const std::optional<QString> rowidName = mConnection->rowidName(table);
    if (!rowidName) {
        fail(SQLITE_ERROR, QStringLiteral("no such table: ") + table);
        return std::nullopt;
    }
    // SingleValue is tried first; any step of it that gives nothing falls through to the statement
    // below.
    if (const std::unique_ptr<SingleValue> value = SingleValue::Make(mConnection, table, column, *rowidName)) {
        if (const std::optional<int> type = value->StorageClass(rowid)) {
            // NULL reads as the empty text, as GetString reads it.
            if (*type == SQLITE_NULL)
                return QString();
            if (*type == SQLITE_INTEGER || *type == SQLITE_FLOAT)
                return value->Number(units);
            if (std::optional<QString> leading = value->Leading(rowid, *type, units))
                return leading;
        }
    }
    // Where no handle reads it, the value is read as a statement reads it.
    const VCursorPtr row = SqlSelectFew(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                                            .arg(QuotedName(column), QuotedName(table), QuotedName(*rowidName)),
                                        {rowid});
    // SqlSelectFew has already recorded the failure.
    if (!row)
        return std::nullopt;
    // No row with that rowid reads as the empty text, like NULL, and not as a failure.
    if (!row->RecordCount())
        return QString();
    // Units below 0 ask for the whole value; units of 100 read at most the first 100 UTF-16 units.
    return units < 0 ? row->Field(1)->GetString() : row->Field(1)->GetLeading(units);
}

VDatabase::Result VDatabase::selectKeyed(SelectPlan& plan)
{
    const SelectSplit& split = *plan.split;
    CachedStatement row = mConnection->prepare(split.rowSql);
    // A row statement that does not prepare, or that would write, gives nothing and records no
    // error, so SqlSelect falls back to the statement as written.
    if (!row || !sqlite3_stmt_readonly(row.get()))
        return {};
    // A plan that already holds its rowids skips the identity scan.
    std::shared_ptr<const RowidList> rowids = plan.rowids;
    if (!rowids) {
        // A split that does not prepare leaves the statement to run as
        // written, which reports its own errors.
        CachedStatement identity = mConnection->prepare(split.identitySql);
        if (!identity || !sqlite3_stmt_readonly(identity.get()))
            return {};
        for (size_t i = 0; i < split.identityValues.size(); ++i) {
            const int parameter = int(i) + 1;
            // Each identity value is a whole number or UTF-8 text; value 0 binds ?1.
            if (const auto* number = std::get_if<qint64>(&split.identityValues[i])) {
                sqlite3_bind_int64(identity.get(), parameter, *number);
            } else {
                const QByteArray& utf8 = std::get<QByteArray>(split.identityValues[i]);
                // With SQLITE_STATIC, SQLite reads the bytes in place without copying them, so
                // they must stay unchanged while the statement uses them.
                sqlite3_bind_text(identity.get(), parameter, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
            }
        }
        // This limit covers the identity scan only and ends with the block; the first row below is
        // read outside it.
        const Connection::TimeLimit limit(*mConnection);
        std::shared_ptr<const RowidList> scanned = KeyedRows::scan(identity.get(), split.tables);
        if (!scanned) {
            failFromEngine();
            return {};
        }
        // keepIfShort decides whether the plan keeps these rowids for later runs; this run uses
        // them either way.
        PlanCache::keepIfShort(plan, scanned);
        rowids = std::move(scanned);
    }
    Result result;
    result.columns = row.columns();
    // Origins are worked out from the row statement before it is moved into KeyedRows.
    std::vector<KeyedRows::ColumnOrigin> origins = originsOf(row.get(), split);
    auto rows = std::make_unique<KeyedRows>(std::move(row), split.tables, std::move(rowids), mConnection,
                                            std::move(origins));
    // The cursor stands on its first record: a record that cannot be read
    // fails the query, as it would if the statement ran as written.
    if (rows->count() > 0) {
        rows->select(0);
        // Reading row 0 now makes a first record that cannot be read fail the query here, instead
        // of when a field is first read.
        if (rows->read() != SQLITE_ROW) {
            failFromEngine();
            return {};
        }
    }
    result.rows = std::move(rows);
    return result;
}

VDatabase::Result VDatabase::selectStored(const QString& sql)
{
    // The statement runs as written once its text has proved to be one
    // statement that only reads, and its rows are kept.
    sqlite3* db = mConnection->handle();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // prepare_v2 compiles only the first statement, and tail points past it, into utf8, for the
    // check below.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail) != SQLITE_OK) {
        failFromEngine();
        return {};
    }
    Statement statement(raw);
    // Text holding only blanks or comments prepares to no statement.
    if (!statement) {
        fail(SQLITE_ERROR, QStringLiteral("not an SQL statement"));
        return {};
    }
    // A second statement is refused and never runs.
    if (!Connection::HoldsNoStatement(db, tail, utf8.constData() + utf8.size())) {
        fail(SQLITE_ERROR, QStringLiteral("only one SQL statement can be run at a time"));
        return {};
    }
    // Neither check steps the statement; the load below is the first to run it.
    if (!sqlite3_stmt_readonly(statement.get())) {
        fail(SQLITE_READONLY, QStringLiteral("attempt to write a readonly database"));
        return {};
    }
    auto stored = std::make_unique<StoredRows>();
    // The time limit spans the whole load, and every row is read into StoredRows before a cursor
    // exists.
    const Connection::TimeLimit limit(*mConnection);
    if (!stored->load(statement.get())) {
        failFromEngine();
        return {};
    }
    Result result;
    // The column layout is described from the same statement after its rows are loaded.
    result.columns = DescribeColumns(statement.get());
    result.rows = std::move(stored);
    return result;
}
