#pragma once

#include <array>
#include <cstddef>
#include <span>

// Where the blocks of a result's rowids come from and go back to.
//
// What it keeps: blocks that released results gave back, as many as the
// largest of the last eight released results held (a result too short to
// fill a block holding none), for the next results to fill; a block beyond
// that goes back to the system at once. How long: until the results
// released grow smaller, or the process ends. Why: every Show All, header
// click and search builds a list of a few megabytes as the previous one is
// released. Handed back to the system, those pages would be faulted in
// again by the next list, which then costs more than reading the rows it
// lists; kept beyond the size of the results the user now asks for, they
// would only weigh on the process. A block holds rowids only, so
// nothing of one result can show through in the next: every slot is written
// before it is read.
class RowidBlockPool {
public:
    static constexpr size_t kBlockBytes = size_t(64) * 1024;
    static constexpr size_t kRecentResults = 8;

    // The pool of the process; the engine runs on the main thread only.
    static RowidBlockPool& Shared();

    RowidBlockPool() = default;
    ~RowidBlockPool();
    RowidBlockPool(const RowidBlockPool&) = delete;
    RowidBlockPool& operator=(const RowidBlockPool&) = delete;

    // A block of kBlockBytes; throws std::bad_alloc when there is none.
    void* take();
    // Takes back the full blocks of one released result, blocks that take()
    // gave out or of kBlockBytes from malloc; none for a result too short to
    // fill one. Never allocates: it may run while a failed allocation
    // unwinds.
    void give(std::span<void* const> blocks);

    size_t idleBytes() const { return mIdleCount * kBlockBytes; }

private:
    // An idle block holds the link to the next one in its first bytes.
    struct Idle {
        Idle* next;
    };
    void freeIdleBeyond(size_t count);

    Idle* mIdle = nullptr;
    size_t mIdleCount = 0;
    std::array<size_t, kRecentResults> mRecent{}; // blocks of the last results given back
    size_t mNextRecent = 0;
};
