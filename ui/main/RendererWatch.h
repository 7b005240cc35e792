#pragma once

#include <QObject>

class QTimer;
class QWebEnginePage;

// Watches the process that runs a page's scripts. A page of the directory
// may be anyone's: a script that keeps taking memory would take all the
// computer's, and neither the page's own limits nor the engine's stop it
// (typed arrays and the page's elements lie outside the script's heap). The
// watch reads how much memory the process holds, a few times a second, and
// ends it once it holds more than its bound. Whenever the process ends
// other than at the program's own request, the watch says why.
class RendererWatch final : public QObject {
    Q_OBJECT

public:
    enum class End { Crashed, Killed, OutOfMemory };
    Q_ENUM(End)

    explicit RendererWatch(QWebEnginePage& page);

    // A quarter of the computer's memory, 4 GiB at most.
    static qint64 DefaultBound();
    // The memory, in bytes, the page's process may hold.
    qint64 Bound() const { return mBound; }
    void SetBound(qint64 bytes) { mBound = bytes; }

signals:
    // The page's process has ended, and why.
    void Ended(RendererWatch::End why);

private:
    void check();
    void terminated(int status);

    QWebEnginePage& mPage;
    QTimer* mPoll = nullptr;
    qint64 mBound = DefaultBound();
    qint64 mStopped = 0; // the process the watch ended for its memory
};
