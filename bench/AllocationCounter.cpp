#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>

// The process's own definitions take the place of the C library's for every
// shared library as well, so allocations inside Qt are seen too.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long> count{0};
inline void note()
{
    if (counting.load(std::memory_order_relaxed))
        count.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(size_t size)
{
    note();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size)
{
    note();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size)
{
    note();
    return __libc_realloc(p, size);
}
}

namespace allocations {
void start()
{
    count = 0;
    counting = true;
}
long stop()
{
    counting = false;
    return count;
}
} // namespace allocations
