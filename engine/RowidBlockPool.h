#pragma once

#include <cstddef>
#include <vector>

// Where the blocks of a result's rowids come from and go back to.
//
// What it keeps: blocks that released results gave back, up to 32 MiB of
// them (the order of an eight-million-entry directory at four bytes a
// rowid), for the next result to fill. How long: for the life of the
// process; a block beyond the limit goes back to the system at once.
// Why: every Show All, header click and search builds a list of a few
// megabytes as the previous one is released. Handed back to the system,
// those pages would be faulted in again by the next list, which then costs
// more than reading the rows it lists. A block holds rowids only, so nothing
// of one result can show through in the next: every slot is written before
// it is read.
class RowidBlockPool {
public:
    static constexpr size_t kBlockBytes = size_t(64) * 1024;
    static constexpr size_t kKeptBytes = size_t(32) * 1024 * 1024;

    // The pool of the process; the engine runs on the main thread only.
    static RowidBlockPool& Shared();

    RowidBlockPool();
    ~RowidBlockPool();
    RowidBlockPool(const RowidBlockPool&) = delete;
    RowidBlockPool& operator=(const RowidBlockPool&) = delete;

    // A block of kBlockBytes; throws std::bad_alloc when there is none.
    void* take();
    // Takes back a block that take() gave out.
    void give(void* block);

    size_t idleBytes() const { return mIdle.size() * kBlockBytes; }

private:
    std::vector<void*> mIdle;
};
