#include "RendererWatch.h"

#include <QFile>
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

// Often enough that a script taking memory as fast as it can gets little
// past the bound; one small read of the system's figures each time.
constexpr int kPollMilliseconds = 200;

constexpr qint64 kMostBound = qint64(4) << 30;

// The memory the process holds now, in bytes; 0 when it cannot be read.
qint64 residentBytes(qint64 pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readLine().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

RendererWatch::RendererWatch(QWebEnginePage& page)
    : QObject(&page), mPage(page)
{
    mPoll = new QTimer(this);
    mPoll->setInterval(kPollMilliseconds);
    connect(mPoll, &QTimer::timeout, this, &RendererWatch::check);
    mPoll->start();
    connect(&page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) { terminated(status); });
}

qint64 RendererWatch::DefaultBound()
{
    const qint64 physical = qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    return physical > 0 ? std::min(physical / 4, kMostBound) : kMostBound;
}

void RendererWatch::check()
{
    const qint64 pid = mPage.renderProcessPid();
    // A process of the program's own is never ended: the engine runs pages
    // inside the program itself when the user asks it to.
    if (pid <= 0 || pid == getpid() || pid == mStopped)
        return;
    if (residentBytes(pid) > mBound) {
        mStopped = pid;
        ::kill(pid_t(pid), SIGKILL);
    }
}

void RendererWatch::terminated(int status)
{
    const bool stopped = mStopped != 0;
    mStopped = 0;
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return;
    case QWebEnginePage::KilledTerminationStatus:
        emit Ended(stopped ? End::OutOfMemory : End::Killed);
        return;
    default:
        emit Ended(stopped ? End::OutOfMemory : End::Crashed);
        return;
    }
}
