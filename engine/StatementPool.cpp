/*
 * Lends idle prepared statements by hash and text and takes them back. It keeps at most kLimit of
 * them in the order they were given back, and finalizes the oldest when the pool is full.
 */
#include "StatementPool.h"

#include <utility>

StatementPool::~StatementPool()
{
    clear();
}

void StatementPool::clear()
{
    for (const Idle& idle : mIdle)
        sqlite3_finalize(idle.stmt);
    mIdle.clear();
}

bool StatementPool::lend(size_t hash, const QString& sql, CachedStatement& loan)
{
    // The search runs from the back, so the match given back most recently is lent first.
    for (auto idle = mIdle.rbegin(); idle != mIdle.rend(); ++idle) {
        if (idle->hash == hash && idle->sql == sql) {
            loan.mHash = hash;
            loan.mSql = std::move(idle->sql);
            loan.mStmt = idle->stmt;
            loan.mColumns = std::move(idle->columns);
            loan.mOnRow = idle->onRow;
            loan.mRowParameters = std::move(idle->rowParameters);
            // std::next(idle).base() is the forward iterator to the element the reverse iterator
            // stands on, and erasing it keeps the others in give-back order.
            mIdle.erase(std::next(idle).base());
            return true;
        }
    }
    return false;
}

void StatementPool::giveBack(CachedStatement& loan)
{
    // A parked statement keeps its row and its bindings; any other is reset and unbound for its
    // next borrower.
    if (!loan.mOnRow) {
        sqlite3_reset(loan.mStmt);
        sqlite3_clear_bindings(loan.mStmt);
    }
    // At the limit the front entry, the oldest, is finalized first, so the size never passes
    // kLimit and the reserved storage is never outgrown.
    if (mIdle.size() >= kLimit) {
        sqlite3_finalize(mIdle.front().stmt);
        mIdle.erase(mIdle.begin());
    }
    // The exchanges leave the loan with a null statement and not on a row.
    mIdle.push_back({loan.mHash, std::move(loan.mSql), std::exchange(loan.mStmt, nullptr), std::move(loan.mColumns),
                     std::exchange(loan.mOnRow, false), std::move(loan.mRowParameters)});
}
