/*
 * Each object draws from its own generator, seeded from the system source.
 */
#include "Random.h"

Random::Random()
    : mGenerator(QRandomGenerator::system()->generate())
{
}

int Random::InRange(int low, int high)
{
    if (high <= low)
        return low;
    // Widened first: high + 1 would overflow int at INT_MAX.
    return int(mGenerator.bounded(qint64(low), qint64(high) + 1));
}

double Random::Number()
{
    return mGenerator.generateDouble();
}
