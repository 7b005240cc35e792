#pragma once

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QList>

// A clock that only moves when the program waits, or when a test says so.
class FakeClock final : public platform::Clock {
public:
    FakeClock() { platform::installClock(this); }
    ~FakeClock() override { platform::installClock(nullptr); }

    double Microseconds() override
    {
        const double reading = now;
        if (++reads == 1)
            now += workAfterFirstReading * 1e6;
        return reading;
    }
    void Delay(double seconds) override
    {
        waits << seconds;
        now += seconds * 1e6;
        // The real clock lets windows paint while it waits, and whatever was
        // posted meanwhile runs then.
        if (runsEventLoop)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    double now = 0;
    int reads = 0;
    // Seconds that pass between the first reading and the next one: the
    // time the work being timed takes.
    double workAfterFirstReading = 0;
    // Whether a wait runs the event loop, as the real clock's does.
    bool runsEventLoop = false;
    QList<double> waits;
};
