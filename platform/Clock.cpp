/*
 * Supplies the system clock behind platform::clock(): a steady elapsed timer, created and started
 * on first use, and a delay that keeps handling non-input events. An installed clock replaces it
 * for every caller until nullptr is installed again.
 */
#include "Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace platform {
namespace {

class SystemClock final : public Clock {
public:
    SystemClock() { mTimer.start(); }

    double Microseconds() override { return double(mTimer.nsecsElapsed()) / 1000.0; }

    void Delay(double seconds) override
    {
        QDeadlineTimer deadline(qint64(seconds * 1000.0), Qt::PreciseTimer);
        while (!deadline.hasExpired()) {
            // Paint and lay out, but keep the user's clicks for later.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Each turn sleeps between 1 and 10 ms, so events are handled about every 10 ms until
            // the deadline passes, and a deadline almost reached still sleeps 1 ms.
            QThread::msleep(qMin<qint64>(10, qMax<qint64>(1, deadline.remainingTime())));
        }
    }

private:
    QElapsedTimer mTimer;
};

SystemClock& systemClock()
{
    static SystemClock instance;
    return instance;
}

Clock* installed = nullptr;

} // namespace

Clock& clock()
{
    return installed ? *installed : systemClock();
}

void installClock(Clock* replacement)
{
    installed = replacement;
}

} // namespace platform
