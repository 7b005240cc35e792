#pragma once

// The program's sense of time: a microsecond clock and a wait. Tests install
// their own clock so that waits take no real time.
namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since an arbitrary start, never going back.
    virtual double Microseconds() = 0;
    // Waits the given number of seconds; windows stay painted meanwhile.
    virtual void Delay(double seconds) = 0;
};

// The clock in force; the steady system clock unless a test installed another.
Clock& clock();
// Installs `replacement` (not owned); nullptr restores the system clock.
void installClock(Clock* replacement);

inline double Microseconds() { return clock().Microseconds(); }
inline void Delay(double seconds) { clock().Delay(seconds); }

} // namespace platform
