#include "StopSignals.h"

#include "PrivateFolder.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Where the handler writes the number of each signal that arrives, and
// whether one has arrived since the object was made.
std::atomic<int> gAskedFd{-1};
std::atomic<bool> gAsked{false};
std::atomic<int> gFirstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch atomics that take no lock");

// How long the program may take to end the way Quit ends it once a stop was
// asked for. A logout sends its SIGTERM, and a while later a SIGKILL, which
// no program can clean up after: a program whose event loop is held, by a
// long query say, removes its page folders before then.
constexpr unsigned kGraceSeconds = 10;
std::atomic<unsigned> gGraceSeconds{kGraceSeconds};
static_assert(std::atomic<unsigned>::is_always_lock_free, "read by the signal handler");

// Only what is safe in a signal handler: the page folders go, and the
// signal then ends the program as if it had never been caught. It is sent to
// the process, not to the thread the handler runs on: any thread may take a
// signal sent to the process (the alarm above all), and one that keeps the
// stop signals blocked would hold it for ever, while the program went on.
// The process hands it to a thread that takes it, or to this one when the
// handler returns.
void endAtOnce(int signal)
{
    PrivateFolder::RemoveAllAtOnce();
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    ::kill(::getpid(), signal);
}

// An alarm that no stop asked for (sent from outside) ends the program as
// the alarm itself would have.
void onGraceOver(int)
{
    const int first = gFirstSignal.load();
    endAtOnce(first != 0 ? first : SIGALRM);
}

void onStopSignal(int signal)
{
    // A stop asked for again means the first is not getting through: the
    // event loop is held, and the user wants out now.
    if (gAsked.exchange(true)) {
        endAtOnce(signal);
        return;
    }
    gFirstSignal = signal;
    ::alarm(gGraceSeconds.load());
    // One write, errno kept for whatever the signal broke into. A full pipe
    // already holds a stop.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(gAskedFd.load(), &number, 1);
    errno = saved;
}

} // namespace

void StopSignals::SetGraceSeconds(unsigned seconds)
{
    gGraceSeconds = seconds;
}

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default action
    mRead = ends[0];
    mWrite = ends[1];
    gAsked = false;
    gFirstSignal = 0;
    gAskedFd = mWrite;
    mNotifier = std::make_unique<QSocketNotifier>(mRead, QSocketNotifier::Read);
    connect(mNotifier.get(), &QSocketNotifier::activated, this, &StopSignals::readAsked);

    struct sigaction caught = {};
    caught.sa_handler = onStopSignal;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = SA_RESTART;
    for (size_t s = 0; s < std::size(kSignals); ++s) {
        if (::sigaction(kSignals[s], nullptr, &mBefore[s]) != 0 || mBefore[s].sa_handler == SIG_IGN)
            continue;
        mCaught[s] = ::sigaction(kSignals[s], &caught, nullptr) == 0;
    }
    struct sigaction graceOver = {};
    graceOver.sa_handler = onGraceOver;
    sigemptyset(&graceOver.sa_mask);
    graceOver.sa_flags = SA_RESTART;
    mAlarmCaught = ::sigaction(SIGALRM, &graceOver, &mAlarmBefore) == 0;
}

StopSignals::~StopSignals()
{
    for (size_t s = 0; s < std::size(kSignals); ++s)
        if (mCaught[s])
            ::sigaction(kSignals[s], &mBefore[s], nullptr);
    if (mAlarmCaught) {
        ::alarm(0);
        ::sigaction(SIGALRM, &mAlarmBefore, nullptr);
    }
    mNotifier.reset();
    gAskedFd = -1;
    if (mRead >= 0)
        ::close(mRead);
    if (mWrite >= 0)
        ::close(mWrite);
}

void StopSignals::readAsked()
{
    unsigned char numbers[16];
    ssize_t read = 0;
    while ((read = ::read(mRead, numbers, sizeof numbers)) > 0)
        for (ssize_t n = 0; n < read; ++n)
            emit stopAsked(numbers[n]);
}

} // namespace platform
