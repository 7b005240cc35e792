/*
 * Serves a cursor's rows in two ways. KeyedRows holds the rowid tuples an identity scan yields,
 * `tables` rowids per row one after another, and fetches the selected row through the row
 * statement only when a value needs it, remembering the last row read so repeated reads run the
 * statement once. A column with a stored origin is read instead through a SingleValue made for it
 * on first use. StoredRows copies every value of a statement into one flat vector at load, a Value
 * per column per row, and reads them by index.
 */
#include "RowSource.h"

#include "Connection.h"
#include "SingleValue.h"

#include <algorithm>

KeyedRows::KeyedRows(CachedStatement rowStatement, int tables, std::shared_ptr<const RowidList> rowids,
                     std::shared_ptr<Connection> connection, std::vector<ColumnOrigin> origins)
    : mRow(std::move(rowStatement)), mTables(tables), mRowids(std::move(rowids)),
      mConnection(std::move(connection)), mOrigins(std::move(origins))
{
    mSingles.resize(mOrigins.size());
}

// The value handles go before the statements and the connection.
KeyedRows::~KeyedRows()
{
    mSingles.clear();
}

SingleValue* KeyedRows::single(int column)
{
    if (!mConnection || column < 0 || size_t(column) >= mOrigins.size())
        return nullptr;
    ColumnOrigin& origin = mOrigins[size_t(column)];
    if (origin.table < 0 || origin.table >= mTables)
        return nullptr;
    std::unique_ptr<SingleValue>& made = mSingles[size_t(column)];
    if (!made) {
        made = SingleValue::Make(mConnection, origin.tableName, origin.column, origin.rowidName);
        if (!made)
            origin.table = -1; // read with its row from now on
    }
    return made.get();
}

qint64 KeyedRows::rowidOf(int column) const
{
    // Row 3 of a two-table result has its rowids at 6 and 7; the column's origin table picks one.
    return mRowids->at(size_t(mSelected) * size_t(mTables) + size_t(mOrigins[size_t(column)].table));
}

std::shared_ptr<RowidList> KeyedRows::scan(sqlite3_stmt* identityScan, int tables)
{
    auto rowids = std::make_shared<RowidList>();
    int rc;
    while ((rc = sqlite3_step(identityScan)) == SQLITE_ROW)
        for (int t = 0; t < tables; ++t)
            rowids->append(sqlite3_column_int64(identityScan, t));
    // Any code other than SQLITE_DONE is an error, so the partly filled list is dropped.
    if (rc != SQLITE_DONE)
        return nullptr;
    rowids->trim();
    return rowids;
}

int KeyedRows::count() const
{
    return int(mRowids->size() / size_t(mTables));
}

void KeyedRows::select(int index)
{
    mSelected = index;
}

int KeyedRows::read()
{
    // Both indexes start at -1, so reading before any select returns SQLITE_DONE without running
    // the statement.
    if (mRead == mSelected)
        return mReadCode;
    CachedStatement::RowParameters rowids;
    const size_t base = size_t(mSelected) * size_t(mTables);
    for (int t = 0; t < mTables; ++t)
        rowids.append(mRowids->at(base + t));
    mReadCode = mRow.runForRow(rowids);
    mRead = mSelected;
    return mReadCode;
}

bool KeyedRows::isNull(int column)
{
    if (SingleValue* alone = single(column))
        if (const std::optional<int> type = alone->StorageClass(rowidOf(column)))
            return *type == SQLITE_NULL;
    // With no origin to answer, a row that cannot be read also counts as NULL.
    return read() != SQLITE_ROW || sqlite3_column_type(mRow.get(), column) == SQLITE_NULL;
}

QString KeyedRows::text(int column)
{
    // A number or a NULL is read on its own; a text or a blob is read whole
    // with its row.
    if (SingleValue* alone = single(column)) {
        const std::optional<int> type = alone->StorageClass(rowidOf(column));
        // An empty type, when the storage class cannot be read, passes neither test and falls
        // through to reading the row.
        if (type == SQLITE_NULL)
            return {};
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return alone->Number();
    }
    return read() == SQLITE_ROW ? ColumnText(mRow.get(), column) : QString();
}

QString KeyedRows::leadingText(int column, qsizetype units)
{
    if (SingleValue* alone = single(column)) {
        const std::optional<int> type = alone->StorageClass(rowidOf(column));
        if (type == SQLITE_NULL)
            return {};
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return alone->Number(units);
        // When Leading gives nothing, the value is read with its row and cut there.
        if (type)
            if (std::optional<QString> leading = alone->Leading(rowidOf(column), *type, units))
                return *leading;
    }
    return read() == SQLITE_ROW ? ColumnText(mRow.get(), column, units) : QString();
}

double KeyedRows::bytesPerRow() const
{
    // An empty result gives 0 rather than dividing by zero.
    return count() ? double(mRowids->bytes()) / count() : 0.0;
}

bool StoredRows::load(sqlite3_stmt* stmt)
{
    mColumns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < mColumns; ++c) {
            Value value;
            // The null flag is kept beside the text, so a NULL and an empty text stay apart.
            value.null = sqlite3_column_type(stmt, c) == SQLITE_NULL;
            value.text = ColumnText(stmt, c);
            mValues.push_back(std::move(value));
        }
        ++mCount;
    }
    return rc == SQLITE_DONE;
}

bool StoredRows::isNull(int column)
{
    // With no row selected every column counts as NULL; otherwise the index must lie below count()
    // and the column below the loaded column count.
    return mSelected < 0 || mValues[size_t(mSelected) * mColumns + column].null;
}

QString StoredRows::text(int column)
{
    return mSelected < 0 ? QString() : mValues[size_t(mSelected) * mColumns + column].text;
}

QString StoredRows::leadingText(int column, qsizetype units)
{
    // The whole text is already held, so it is simply cut.
    return text(column).left(units);
}

double StoredRows::bytesPerRow() const
{
    if (!mCount)
        return 0.0;
    // Counts the vector's reserved slots plus two bytes per reserved UTF-16 unit of each text,
    // spread over the rows.
    double bytes = double(mValues.capacity() * sizeof(Value));
    for (const Value& v : mValues)
        bytes += double(v.text.capacity()) * 2;
    return bytes / mCount;
}
