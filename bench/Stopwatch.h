#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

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

// The figures of one piece of work over several rounds: the best tells what
// the work costs, the median how much a busy machine moved it.
class Timings {
public:
    void add(double value) { mValues.push_back(value); }
    double min() const { return mValues.empty() ? 0 : *std::min_element(mValues.begin(), mValues.end()); }
    double max() const { return mValues.empty() ? 0 : *std::max_element(mValues.begin(), mValues.end()); }
    double median() const
    {
        if (mValues.empty())
            return 0;
        std::vector<double> sorted = mValues;
        std::sort(sorted.begin(), sorted.end());
        const size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
    size_t size() const { return mValues.size(); }
    double at(size_t round) const { return mValues[round]; }

private:
    std::vector<double> mValues;
};

// The ratio of two pieces measured in the same rounds, round by round: a
// round in which the machine was busy weighs on both sides of its ratio.
inline Timings ratios(const Timings& figure, const Timings& floor)
{
    Timings ratio;
    for (size_t round = 0; round < std::min(figure.size(), floor.size()); ++round)
        ratio.add(figure.at(round) / floor.at(round));
    return ratio;
}

// Runs every measurement once a round, in turn, `rounds` times, and gives
// each one's times: a measurement does its work and returns the seconds it
// took by its own clock (a piece timed in a process of its own reports
// them). A first round, not counted, brings each one's pages into the
// caches that the later rounds find them in: otherwise the one that runs
// first would pay for the others.
inline std::vector<Timings> measuredInTurns(int rounds, const std::vector<std::function<double()>>& measurements)
{
    std::vector<Timings> times(measurements.size());
    for (int round = -1; round < rounds; ++round) {
        for (size_t m = 0; m < measurements.size(); ++m) {
            const double seconds = measurements[m]();
            if (round >= 0)
                times[m].add(seconds);
        }
    }
    return times;
}

// The same for pieces of work timed here.
inline std::vector<Timings> inTurns(int rounds, const std::vector<std::function<void()>>& pieces)
{
    std::vector<std::function<double()>> measurements;
    for (const std::function<void()>& piece : pieces)
        measurements.push_back([&piece] {
            Stopwatch watch;
            piece();
            return watch.seconds();
        });
    return measuredInTurns(rounds, measurements);
}

// "min / median" of seconds, scaled (1e3 for milliseconds, 1e6 for
// microseconds), each in `width` characters.
inline void printTimes(const Timings& t, double scale = 1, int width = 8, int decimals = 4)
{
    std::printf("%*.*f / %*.*f", width, decimals, t.min() * scale, width, decimals, t.median() * scale);
}

// "median (min .. max)" of seconds, scaled, each in `width` characters: the
// median is the figure, the range how far a busy machine moved the rounds.
inline void printMedian(const Timings& t, double scale = 1, int width = 8, int decimals = 4)
{
    std::printf("%*.*f (%.*f .. %.*f)", width, decimals, t.median() * scale, decimals, t.min() * scale, decimals,
                t.max() * scale);
}
