/*
 * Supplies the Dialogs used while none is installed: it shows nothing, answers false to every
 * request, and still names the environment's temporary folder.
 */
#include "Dialogs.h"

namespace platform {
namespace {

class NoDialogs final : public Dialogs {
public:
    void MsgBox(const QString&) override {}
    void MessageDialog(const QString&, const QString&) override {}
    bool OpenURL(const QString&) override { return false; }
    bool PrintDialog(QPrinter&) override { return false; }
    bool Launch(const FolderItem&) override { return false; }
    FolderItem TemporaryFolder() override { return SystemTemporaryFolder(); }
    void SetSelection(const QString&) override {}
};

Dialogs* installed = nullptr;

} // namespace

FolderItem Dialogs::SystemTemporaryFolder()
{
    // Not QDir::tempPath(), which gives an empty path for a folder that does
    // not exist.
    const QString named = qEnvironmentVariable("TMPDIR");
    // An unset or empty TMPDIR gives /tmp; a relative value such as TMPDIR=tmp is made absolute
    // against the working folder by FolderItem.
    return FolderItem(named.isEmpty() ? QStringLiteral("/tmp") : named);
}

Dialogs& Dialogs::instance()
{
    static NoDialogs none;
    return installed ? *installed : none;
}

void Dialogs::install(Dialogs* dialogs)
{
    installed = dialogs;
}

} // namespace platform
