#include "StopSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Where the handler writes the number of each signal that arrives.
volatile sig_atomic_t gAskedFd = -1;

void onStopSignal(int signal)
{
    // Only what is safe in a signal handler: one write, errno kept for
    // whatever the signal broke into. A full pipe already holds a stop.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(gAskedFd, &number, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default action
    mRead = ends[0];
    mWrite = ends[1];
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
}

StopSignals::~StopSignals()
{
    for (size_t s = 0; s < std::size(kSignals); ++s)
        if (mCaught[s])
            ::sigaction(kSignals[s], &mBefore[s], nullptr);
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
