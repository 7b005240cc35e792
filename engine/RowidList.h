#pragma once

#include <QtGlobal>
#include <cstddef>
#include <vector>

// The rowids of a result in its order. They are kept in blocks of a fixed
// size taken from the RowidBlockPool, so a growing list never moves what it
// already holds (only the first block grows up to that size, for the many
// short results), and in 32 bits each while every rowid fits, as in every
// directory; a wider rowid widens the whole list once.
class RowidList {
public:
    RowidList() = default;
    ~RowidList();
    RowidList(const RowidList&) = delete;
    RowidList& operator=(const RowidList&) = delete;

    void append(qint64 rowid)
    {
        if (!mWide && (rowid < 0 || rowid > qint64(0xFFFFFFFF)))
            widen();
        if (mSize == mCapacity)
            grow();
        const size_t offset = mSize & mBlockMask;
        if (mWide)
            static_cast<qint64*>(mBlocks.back())[offset] = rowid;
        else
            static_cast<quint32*>(mBlocks.back())[offset] = quint32(rowid);
        ++mSize;
    }

    qint64 at(size_t index) const
    {
        const void* block = mBlocks[index >> mBlockBits];
        const size_t offset = index & mBlockMask;
        return mWide ? static_cast<const qint64*>(block)[offset] : qint64(static_cast<const quint32*>(block)[offset]);
    }

    size_t size() const { return mSize; }
    // Gives the unused end of the last block back, once the list is complete.
    void trim();
    // The bytes the list holds.
    size_t bytes() const { return mCapacity * width(); }

private:
    static constexpr size_t kFirstBlockSize = 16;

    size_t width() const { return mWide ? sizeof(qint64) : sizeof(quint32); }
    size_t blockSize() const { return size_t(1) << mBlockBits; } // rowids a full block holds
    void grow();
    void resizeLastBlock(size_t rowids);
    void widen();

    std::vector<void*> mBlocks; // all full but the last
    size_t mSize = 0;
    size_t mCapacity = 0;       // rowids the blocks can hold
    size_t mLastBlockSize = 0;  // rowids the last block can hold
    bool mWide = false;
    int mBlockBits = 14;        // a full block holds 2^14 rowids of 32 bits, 2^13 of 64
    size_t mBlockMask = (size_t(1) << 14) - 1;
};
