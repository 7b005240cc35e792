#include "RowidBlockPool.h"

#include <cstdlib>
#include <new>

RowidBlockPool& RowidBlockPool::Shared()
{
    static RowidBlockPool pool;
    return pool;
}

RowidBlockPool::RowidBlockPool()
{
    // Giving a block back never allocates: it may happen while a failed
    // allocation unwinds.
    mIdle.reserve(kKeptBytes / kBlockBytes);
}

RowidBlockPool::~RowidBlockPool()
{
    for (void* block : mIdle)
        std::free(block);
}

void* RowidBlockPool::take()
{
    if (!mIdle.empty()) {
        void* block = mIdle.back();
        mIdle.pop_back();
        return block;
    }
    void* block = std::malloc(kBlockBytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void RowidBlockPool::give(void* block)
{
    if (idleBytes() + kBlockBytes > kKeptBytes) {
        std::free(block);
        return;
    }
    mIdle.push_back(block);
}
