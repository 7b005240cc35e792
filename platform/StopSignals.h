#pragma once

#include <QObject>
#include <csignal>
#include <memory>

class QSocketNotifier;

namespace platform {

// The signals by which the system asks the program to end: SIGTERM (a
// logout, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal
// closed). Left to their default action they end the program on the spot,
// and the files it would remove on its way out (the page it shows, which
// holds an entry in plain text) stay behind. While an object lives, each of
// them is turned into stopAsked(), delivered by the event loop, so that the
// program ends the way Quit ends it. A second one, while the event loop is
// held and the first has not got through, ends the program at once, as its
// default action would, after the page folders are removed
// (PrivateFolder::RemoveAllAtOnce); so does the first, when the program has
// not ended ten seconds after it, before a logout's SIGKILL comes. A signal
// the program was started with ignored (nohup, a job started in the
// background) stays ignored.
//
// One object at a time: the signal handler reaches it through a pipe of
// its own.
class StopSignals final : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Makes the program wait `seconds` instead of ten after a stop before it
    // ends by itself, for running the program from a test that has to tell
    // that wait from a second signal's end.
    static void SetGraceSeconds(unsigned seconds);

signals:
    // A stop was asked for with `signal`; each signal that arrives once.
    void stopAsked(int signal);

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    void readAsked();

    int mRead = -1;
    int mWrite = -1;
    std::unique_ptr<QSocketNotifier> mNotifier;
    struct sigaction mBefore[std::size(kSignals)] = {};
    bool mCaught[std::size(kSignals)] = {};
    struct sigaction mAlarmBefore = {};
    bool mAlarmCaught = false;
};

} // namespace platform
