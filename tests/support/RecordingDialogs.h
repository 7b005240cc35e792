#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// Stands in for every dialog while it lives: records what the user would have
// been shown and answers at once.
class RecordingDialogs final : public platform::Dialogs {
public:
    RecordingDialogs();
    ~RecordingDialogs() override;

    void MsgBox(const QString& text) override;
    void MessageDialog(const QString& title, const QString& message) override;
    bool OpenURL(const QString& url) override;
    bool PrintDialog(QPrinter& printer) override;

    // Texts of the plain message boxes, in order.
    QStringList messages;
    // Message dialogs as "title|message".
    QStringList dialogs;
    QStringList openedUrls;
    int printDialogs = 0;
    // Answers for the next print dialogs; true when none is queued.
    QList<bool> printAnswers;
};
