#pragma once

#include <QRandomGenerator>

// The framework's pseudo-random source: each object has its own generator,
// seeded from the operating system.
class Random {
public:
    Random();
    // A whole number from low to high, both included.
    int InRange(int low, int high);
    // A real number from 0 up to, not including, 1.
    double Number();

private:
    QRandomGenerator mGenerator;
};
