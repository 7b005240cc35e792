#pragma once

#include "DirectoryDisc.h"
#include "FakeClock.h"
#include "RecordingDialogs.h"
#include "TestServices.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

class App;

// What the windows' tests share: a small directory disc in a folder of its
// own, the services the windows are made with, a temporary folder for the
// page file, the dialogs recorded and a clock that never really waits.
class WindowFixture {
public:
    // Builds the disc; false when its folder cannot be made.
    bool SetUp();
    // Puts the disc's directory into the services afresh and forgets what
    // the dialogs recorded.
    void Reset();

    QTemporaryDir folder;
    QTemporaryDir temporary;
    std::unique_ptr<DirectoryDisc> disc;
    TestServices services;
    FakeClock clock;
    RecordingDialogs dialogs;
};

// The program's own start sequence, run on the sample directory laid out as on
// the disc: the application then holds that directory.
void StartOnTheSampleDisc(App& app);

// Runs the event loop for the given time. The web engine works at its own
// pace only inside a running event loop, which a test's plain wait is not.
inline void RunEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
