#include "RowSource.h"

#include <limits>

namespace {

QString columnText(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QString::fromLatin1(bytes, sqlite3_column_bytes(stmt, column));
    }
    default: {
        // Integers and reals come back in SQLite's own decimal form.
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QString::fromUtf8(utf8, sqlite3_column_bytes(stmt, column));
    }
    }
}

} // namespace

KeyedRows::KeyedRows(std::shared_ptr<Connection> connection, Statement rowStatement, int tables)
    : mConnection(std::move(connection)), mRow(std::move(rowStatement)), mTables(tables)
{
}

bool KeyedRows::load(sqlite3_stmt* identityScan)
{
    int rc;
    while ((rc = sqlite3_step(identityScan)) == SQLITE_ROW) {
        for (int t = 0; t < mTables; ++t) {
            const qint64 id = sqlite3_column_int64(identityScan, t);
            if (!mIsWide && (id < 0 || id > qint64(std::numeric_limits<quint32>::max()))) {
                mWide.assign(mNarrow.begin(), mNarrow.end());
                mNarrow = {};
                mIsWide = true;
            }
            if (mIsWide)
                mWide.push_back(id);
            else
                mNarrow.push_back(quint32(id));
        }
    }
    mNarrow.shrink_to_fit();
    mWide.shrink_to_fit();
    return rc == SQLITE_DONE;
}

int KeyedRows::count() const
{
    return int((mIsWide ? mWide.size() : mNarrow.size()) / size_t(mTables));
}

void KeyedRows::select(int index)
{
    mSelected = index;
}

bool KeyedRows::fetch()
{
    if (mFetched == mSelected)
        return mHasRow;
    sqlite3_stmt* row = mRow.get();
    sqlite3_reset(row);
    const size_t base = size_t(mSelected) * size_t(mTables);
    for (int t = 0; t < mTables; ++t)
        sqlite3_bind_int64(row, t + 1, mIsWide ? mWide[base + t] : qint64(mNarrow[base + t]));
    mHasRow = sqlite3_step(row) == SQLITE_ROW;
    mFetched = mSelected;
    return mHasRow;
}

bool KeyedRows::isNull(int column)
{
    return !fetch() || sqlite3_column_type(mRow.get(), column) == SQLITE_NULL;
}

QString KeyedRows::text(int column)
{
    return fetch() ? columnText(mRow.get(), column) : QString();
}

double KeyedRows::bytesPerRow() const
{
    const size_t bytes = mIsWide ? mWide.capacity() * sizeof(qint64) : mNarrow.capacity() * sizeof(quint32);
    return count() ? double(bytes) / count() : 0.0;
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

double StoredRows::bytesPerRow() const
{
    if (!mCount)
        return 0.0;
    double bytes = double(mValues.capacity() * sizeof(Value));
    for (const Value& v : mValues)
        bytes += double(v.text.capacity()) * 2;
    return bytes / mCount;
}
