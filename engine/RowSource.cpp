#include "RowSource.h"

#include <algorithm>

namespace {

// The column's value as text; with `units` of 0 or more, no more than its
// first `units` UTF-16 units.
QString columnText(sqlite3_stmt* stmt, int column, qsizetype units = -1)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const qsizetype size = sqlite3_column_bytes(stmt, column);
        return QString::fromLatin1(bytes, units < 0 ? size : std::min(size, units));
    }
    default: {
        // Integers and reals come back in SQLite's own decimal form.
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const qsizetype size = sqlite3_column_bytes(stmt, column);
        if (units < 0)
            return QString::fromUtf8(utf8, size);
        // No UTF-8 sequence gives fewer units than a third of its bytes: the
        // first `units` units lie within three times as many bytes.
        return QString::fromUtf8(utf8, std::min(size, units * 3)).left(units);
    }
    }
}

} // namespace

KeyedRows::KeyedRows(CachedStatement rowStatement, int tables, std::shared_ptr<const RowidList> rowids)
    : mRow(std::move(rowStatement)), mTables(tables), mRowids(std::move(rowids))
{
}

std::shared_ptr<RowidList> KeyedRows::scan(sqlite3_stmt* identityScan, int tables)
{
    auto rowids = std::make_shared<RowidList>();
    int rc;
    while ((rc = sqlite3_step(identityScan)) == SQLITE_ROW)
        for (int t = 0; t < tables; ++t)
            rowids->append(sqlite3_column_int64(identityScan, t));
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
    return read() != SQLITE_ROW || sqlite3_column_type(mRow.get(), column) == SQLITE_NULL;
}

QString KeyedRows::text(int column)
{
    return read() == SQLITE_ROW ? columnText(mRow.get(), column) : QString();
}

QString KeyedRows::leadingText(int column, qsizetype units)
{
    return read() == SQLITE_ROW ? columnText(mRow.get(), column, units) : QString();
}

double KeyedRows::bytesPerRow() const
{
    return count() ? double(mRowids->bytes()) / count() : 0.0;
}

bool StoredRows::load(sqlite3_stmt* stmt)
{
    mColumns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < mColumns; ++c) {
            Value value;
            value.null = sqlite3_column_type(stmt, c) == SQLITE_NULL;
            value.text = columnText(stmt, c);
            mValues.push_back(std::move(value));
        }
        ++mCount;
    }
    return rc == SQLITE_DONE;
}

bool StoredRows::isNull(int column)
{
    return mSelected < 0 || mValues[size_t(mSelected) * mColumns + column].null;
}

QString StoredRows::text(int column)
{
    return mSelected < 0 ? QString() : mValues[size_t(mSelected) * mColumns + column].text;
}

QString StoredRows::leadingText(int column, qsizetype units)
{
    return text(column).left(units);
}

double StoredRows::bytesPerRow() const
{
    if (!mCount)
        return 0.0;
    double bytes = double(mValues.capacity() * sizeof(Value));
    for (const Value& v : mValues)
        bytes += double(v.text.capacity()) * 2;
    return bytes / mCount;
}
