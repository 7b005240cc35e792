#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>
#include <utility>

// Runs `work` for a call that came in from the web engine: a navigation to
// decide, a request to serve, a load or a print that has ended. A failure
// must not pass through the engine's own frames, which cannot carry it (the
// process would abort). It is caught here and raised again from the event
// loop, where the program's last-resort handler meets it, as it meets any
// other. Returns false when `work` failed, so that the caller can give the
// engine a safe answer meanwhile.
template <class Work>
bool CallFromEngine(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [failure = std::current_exception()] { std::rethrow_exception(failure); },
            Qt::QueuedConnection);
        return false;
    }
}
