#pragma once

// Counts heap allocations (malloc, calloc, realloc, aligned forms) made by
// the whole process, shared libraries included, while counting is on.
namespace allocations {
void start();
long stop(); // the count since start()
} // namespace allocations
