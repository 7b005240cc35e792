#pragma once

#include <QtGlobal>
#include <cstddef>
#include <vector>

// The rowids of a result in its order. They are kept in blocks of a fixed
// size, so a growing list never moves what it already holds (only the first
// block grows up to that size, for the many short results), and in 32 bits
// each while every rowid fits, as in every directory; a wider rowid widens
// the whole list once.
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
        const size_t offset = mSize & kBlockMask;
        if (mWide)
            static_cast<qint64*>(mBlocks.back())[offset] = rowid;
        else
            static_cast<quint32*>(mBlocks.back())[offset] = quint32(rowid);
        ++mSize;
    }

    qint64 at(size_t index) const
    {
        const void* block = mBlocks[index >> kBlockBits];
        const size_t offset = index & kBlockMask;
        return mWide ? static_cast<const qint64*>(block)[offset] : qint64(static_cast<const quint32*>(block)[offset]);
    }

    size_t size() const { return mSize; }
    // Gives the unused end of the last block back, once the list is complete.
    void trim();
    // The bytes the list holds.
    size_t bytes() const { return mCapacity * width(); }

private:
    static constexpr int kBlockBits = 14;
    static constexpr size_t kBlockSize = size_t(1) << kBlockBits; // rowids a block
    static constexpr size_t kBlockMask = kBlockSize - 1;
    static constexpr size_t kFirstBlockSize = 16;

    size_t width() const { return mWide ? sizeof(qint64) : sizeof(quint32); }
    void grow();
    void resizeLastBlock(size_t rowids);
    void widen();

    std::vector<void*> mBlocks; // all full but the last
    size_t mSize = 0;
    size_t mCapacity = 0;       // rowids the blocks can hold
    size_t mLastBlockSize = 0;  // rowids the last block can hold
    bool mWide = false;
};
