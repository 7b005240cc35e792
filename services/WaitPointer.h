#pragma once

class WindowServices;

// The wait pointer over every window while a query or a search runs, and
// the standard pointer again when it ends, however it ends.
class WaitPointer {
public:
    explicit WaitPointer(WindowServices& services);
    ~WaitPointer();
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

    // Brings the standard pointer back at once: before a message is shown,
    // say, while the work goes on.
    void Clear();

private:
    WindowServices& mServices;
    bool mShown = true;
};
