/*
 * Grows, widens, trims and releases a RowidList's blocks. The first block comes from malloc at 16
 * rowids and doubles by realloc up to a full block; every later block comes full-size from the
 * shared pool. The destructor gives full blocks back to the pool and frees a partial last one.
 */
#include "RowidList.h"

#include "RowidBlockPool.h"

#include <cstdlib>
#include <new>
#include <utility>

// 2^14 rowids of 4 bytes, or 2^13 of 8, fill exactly one pool block.
static_assert(RowidBlockPool::kBlockBytes == (size_t(1) << 14) * sizeof(quint32));

RowidList::~RowidList()
{
    // Every block but the last is full; the last is when it has grown to
    // the full size.
    size_t full = mBlocks.size();
    // A partial last block came from malloc or realloc, not at the pool's size, so it is freed
    // here.
    if (!mBlocks.empty() && mLastBlockSize < blockSize())
        std::free(mBlocks[--full]);
    RowidBlockPool::Shared().give(std::span<void* const>(mBlocks.data(), full));
}

void RowidList::grow()
{
    if (!mBlocks.empty() && mLastBlockSize < blockSize()) {
        // Doubling from 16 reaches 16384 after ten steps.
        resizeLastBlock(qMin(2 * mLastBlockSize, blockSize()));
        return;
    }
    if (mBlocks.empty()) {
        void* block = std::malloc(kFirstBlockSize * width());
        if (!block)
            throw std::bad_alloc();
        mBlocks.push_back(block);
        mCapacity = mLastBlockSize = kFirstBlockSize;
        return;
    }
    // Reserving first means a failing push_back cannot lose a block already taken.
    mBlocks.reserve(mBlocks.size() + 1);
    mBlocks.push_back(RowidBlockPool::Shared().take());
    mCapacity += blockSize();
    mLastBlockSize = blockSize();
}

void RowidList::resizeLastBlock(size_t rowids)
{
    void* block = std::realloc(mBlocks.back(), rowids * width());
    if (!block)
        throw std::bad_alloc();
    mBlocks.back() = block;
    mCapacity = mCapacity - mLastBlockSize + rowids;
    mLastBlockSize = rowids;
}

void RowidList::widen()
{
    // What the list holds so far is copied once into 64-bit blocks.
    RowidList wide;
    wide.mWide = true;
    wide.mBlockBits = mBlockBits - 1;
    wide.mBlockMask = (size_t(1) << wide.mBlockBits) - 1;
    for (size_t i = 0; i < mSize; ++i)
        wide.append(at(i));
    // The old narrow blocks end up in `wide`, whose destructor releases them.
    std::swap(mBlocks, wide.mBlocks);
    std::swap(mCapacity, wide.mCapacity);
    std::swap(mLastBlockSize, wide.mLastBlockSize);
    std::swap(mWide, wide.mWide);
    std::swap(mBlockBits, wide.mBlockBits);
    std::swap(mBlockMask, wide.mBlockMask);
}

void RowidList::trim()
{
    // Rowids in the last block: with 40 rowids and a 64-rowid first block, used is 40.
    const size_t used = mSize - (mCapacity - mLastBlockSize);
    if (!mBlocks.empty() && used > 0 && used < mLastBlockSize)
        resizeLastBlock(used);
}
