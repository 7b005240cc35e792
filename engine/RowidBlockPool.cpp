#include "RowidBlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

RowidBlockPool& RowidBlockPool::Shared()
{
    static RowidBlockPool pool;
    return pool;
}

RowidBlockPool::~RowidBlockPool()
{
    freeIdleBeyond(0);
}

void* RowidBlockPool::take()
{
    if (mIdle) {
        Idle* block = mIdle;
        mIdle = block->next;
        --mIdleCount;
        return block;
    }
    void* block = std::malloc(kBlockBytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void RowidBlockPool::give(std::span<void* const> blocks)
{
    // A short result fills part of one block of its own and comes here with
    // none: it counts as a result that needed no blocks, so that a run of
    // short results after one long one lets the long one's blocks go.
    mRecent[mNextRecent++ % kRecentResults] = blocks.size();
    const size_t keep = *std::max_element(mRecent.begin(), mRecent.end());
    for (void* block : blocks) {
        if (mIdleCount >= keep) {
            std::free(block);
            continue;
        }
        mIdle = new (block) Idle{mIdle};
        ++mIdleCount;
    }
    freeIdleBeyond(keep);
}

void RowidBlockPool::freeIdleBeyond(size_t count)
{
    while (mIdleCount > count) {
        Idle* block = mIdle;
        mIdle = block->next;
        --mIdleCount;
        std::free(block);
    }
}
