#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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
    bool Launch(const FolderItem& file) override;
    FolderItem TemporaryFolder() override;
    void SetSelection(const QString& text) override;

    // Texts of the plain message boxes, in order.
    QStringList messages;
    // Message dialogs as "title|message".
    QStringList dialogs;
    // The pointer shown over the program as each message box or dialog came
    // up, in order; the arrow when the program set none.
    QList<Qt::CursorShape> pointers;
    QStringList openedUrls;
    int printDialogs = 0;
    // Answers for the next print dialogs; true when none is queued.
    QList<bool> printAnswers;
    // Called with the printer of each print dialog that is answered true,
    // to set it up as the user would (a PDF file, say).
    std::function<void(QPrinter&)> preparePrinter;
    // Absolute paths of the files handed to the system.
    QStringList launched;
    // The texts made the system's selection, in order.
    QStringList selections;
    // What TemporaryFolder answers; the system's when none is set.
    FolderItem temporaryFolder;
};
