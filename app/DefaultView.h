#pragma once

// The program's default window, as start-up sees it: made before the event
// loop runs, and opened once the application's start sequence has finished,
// since its opening reads what that sequence set up.
class DefaultView {
public:
    virtual ~DefaultView() = default;
    virtual void Event_Open() = 0;
};
