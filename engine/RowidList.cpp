#include "RowidList.h"

#include <cstdlib>
#include <new>
#include <utility>

RowidList::~RowidList()
{
    for (void* block : mBlocks)
        std::free(block);
}

void RowidList::grow()
{
    if (!mBlocks.empty() && mLastBlockSize < kBlockSize) {
        resizeLastBlock(qMin(2 * mLastBlockSize, kBlockSize));
        return;
    }
    const size_t rowids = mBlocks.empty() ? kFirstBlockSize : kBlockSize;
    void* block = std::malloc(rowids * width());
    if (!block)
        throw std::bad_alloc();
    mBlocks.push_back(block);
    mCapacity += rowids;
    mLastBlockSize = rowids;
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
    for (size_t i = 0; i < mSize; ++i)
        wide.append(at(i));
    std::swap(mBlocks, wide.mBlocks);
    std::swap(mCapacity, wide.mCapacity);
    std::swap(mLastBlockSize, wide.mLastBlockSize);
    mWide = true;
}

void RowidList::trim()
{
    const size_t used = mSize - (mCapacity - mLastBlockSize);
    if (!mBlocks.empty() && used > 0 && used < mLastBlockSize)
        resizeLastBlock(used);
}
