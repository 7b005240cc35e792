#pragma once

#include "platform/Dialogs.h"

// The dialogs as the user sees them: modal message boxes, the system's URL
// and file openers, the print dialog, the temporary folder and the
// system's selection.
class WidgetDialogs final : public platform::Dialogs {
public:
    void MsgBox(const QString& text) override;
    void MessageDialog(const QString& title, const QString& message) override;
    bool OpenURL(const QString& url) override;
    bool PrintDialog(QPrinter& printer) override;
    bool Launch(const FolderItem& file) override;
    FolderItem TemporaryFolder() override;
    void SetSelection(const QString& text) override;
};
