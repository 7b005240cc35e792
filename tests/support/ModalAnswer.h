#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the next modal window as the user would, once it is on screen. A
// window may run the event loop while it is still being built (it yields
// while it loads its lists), so a plain queued call could come too early;
// this one waits until a modal window is the active one, then acts once.
// Deleting the timer it returns (gone once it has acted) withdraws the
// answer, for a step that may open no window.
inline QPointer<QTimer> AnswerNextModal(std::function<void(QWidget*)> answer)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
    return poll;
}
