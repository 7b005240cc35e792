/*
 * Lends out a pooled prepared statement and returns it to its connection's pool when the object is
 * destroyed or assigned over. runForRow skips the reset and step when the statement already stands
 * on the row for the same parameters.
 */
#include "CachedStatement.h"

#include "Connection.h"

#include <utility>

CachedStatement::~CachedStatement()
{
    giveBack();
}

CachedStatement& CachedStatement::operator=(CachedStatement&& other) noexcept
{
    if (this != &other) {
        // The statement held so far goes back to its pool before being overwritten, so it is never
        // lost.
        giveBack();
        mOwner = std::move(other.mOwner);
        mSql = std::move(other.mSql);
        mHash = other.mHash;
        // Nulling the source's statement makes its destructor's giveBack return at once.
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

int CachedStatement::runForRow(const RowParameters& parameters)
{
    // Asking for the same row again costs no reset and no step.
    if (mOnRow && mRowParameters == parameters)
        return SQLITE_ROW;
    // Cleared before stepping, so a failed step never leaves a stale claim of standing on a row.
    mOnRow = false;
    sqlite3_reset(mStmt);
    for (qsizetype i = 0; i < parameters.size(); ++i)
        sqlite3_bind_int64(mStmt, int(i) + 1, parameters[i]);
    const Connection::TimeLimit limit(*mOwner);
    const int rc = sqlite3_step(mStmt);
    if (rc != SQLITE_ROW)
        return rc;
    mOnRow = true;
    mRowParameters = parameters;
    return SQLITE_ROW;
}

void CachedStatement::giveBack()
{
    if (!mStmt)
        return;
    mOwner->giveBack(*this);
    mOwner.reset();
}
