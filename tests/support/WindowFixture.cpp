/*
 * SetUp has to run before Reset, because Reset uses the disc SetUp creates.
 */
#include "WindowFixture.h"

#include "app/App.h"


bool WindowFixture::SetUp()
{
    if (!folder.isValid() || !temporary.isValid())
        return false;
    disc = std::make_unique<DirectoryDisc>(folder.path());
    dialogs.temporaryFolder = FolderItem(temporary.path());
    return true;
}

void WindowFixture::Reset()
{
    // Replaces the services with fresh ones before installing, so nothing one test set carries
    // into the next; the dialogs' temporary folder is kept.
    services = TestServices();
    disc->InstallInto(services);
    dialogs.messages.clear();
    dialogs.dialogs.clear();
    dialogs.pointers.clear();
    dialogs.openedUrls.clear();
    dialogs.launched.clear();
    dialogs.selections.clear();
    dialogs.printDialogs = 0;
    dialogs.printAnswers.clear();
    dialogs.preparePrinter = nullptr;
}

void StartOnTheSampleDisc(App& app)
{
    FolderItem::OverrideBundleResourceFolder(
        FolderItem(QStringLiteral(VANTORRA_DISC_DIR "/Vantorra.app/Contents/Resources")));
    app.Event_Open();
    // Clears the resource-folder override once start-up has run, so later tests see the normal
    // bundle folder.
    FolderItem::OverrideBundleResourceFolder(FolderItem());
}
