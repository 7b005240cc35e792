#pragma once

#include <chrono>
#include <cstdio>

// Wall time of a piece of work, in seconds.
class Stopwatch {
public:
    Stopwatch() : mStart(std::chrono::steady_clock::now()) {}
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    }

private:
    std::chrono::steady_clock::time_point mStart;
};

// Runs `work` (which does `items` units) until at least `minimum` seconds
// have passed, and returns the best time per unit over the runs, in seconds.
template <typename Work>
double bestPerItem(long items, Work&& work, double minimum = 0.3)
{
    double best = 1e30, total = 0;
    while (total < minimum) {
        Stopwatch watch;
        work();
        const double t = watch.seconds();
        total += t;
        if (t / double(items) < best)
            best = t / double(items);
    }
    return best;
}
