#include "Dialogs.h"

#include <QDir>

namespace platform {
namespace {

class NoDialogs final : public Dialogs {
public:
    void MsgBox(const QString&) override {}
    void MessageDialog(const QString&, const QString&) override {}
    bool OpenURL(const QString&) override { return false; }
    bool PrintDialog(QPrinter&) override { return false; }
    bool Launch(const FolderItem&) override { return false; }
    FolderItem TemporaryFolder() override { return FolderItem(QDir::tempPath()); }
};

Dialogs* installed = nullptr;

} // namespace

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
