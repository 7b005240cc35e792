/*
 * Keeps orders in a list with the most recently used first, so eviction takes from the back, while
 * mBytes tracks the sum of their sizes.
 */
#include "KeptOrders.h"

std::shared_ptr<const RowidList> KeptOrders::find(const QString& sql)
{
    for (auto kept = mKept.begin(); kept != mKept.end(); ++kept) {
        if (kept->sql == sql) {
            mKept.splice(mKept.begin(), mKept, kept);
            return mKept.front().rowids;
        }
    }
    return nullptr;
}

void KeptOrders::keep(const QString& sql, std::shared_ptr<const RowidList> rowids)
{
    const size_t bytes = rowids->bytes();
    // Keeping a known text again only refreshes its place, so its bytes are never counted twice.
    if (bytes > mBudget || find(sql))
        return;
    while (!mKept.empty() && mBytes + bytes > mBudget) {
        mBytes -= mKept.back().rowids->bytes();
        mKept.pop_back();
    }
    mKept.push_front({sql, std::move(rowids)});
    mBytes += bytes;
}
