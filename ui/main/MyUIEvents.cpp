#include "MyUIEvents.h"

#include "services/AppServices.h"
#include "platform/Dialogs.h"
#include "render/FileURLConverter.h"
#include "ui/links/LinkPolicy.h"

namespace {

// A mail link goes out without the parameters that would attach a local
// file to the message.
void ShowURL(const QString& url)
{
    platform::Dialogs::instance().OpenURL(LinkPolicy::IsMailLink(url) ? LinkPolicy::WithoutAttachments(url) : url);
}

// Whether an external page may go to the system: a page that is there must
// be a document of the directory's folders. One that is not there goes by its
// name, for the system to say it finds none; the folder it would be in must
// still lead into those folders, or a folder swapped for a link could lead
// the name anywhere by the time the system looks.
bool isDirectoryPage(const FolderItem& page, const JudgedFolders& folders)
{
    if (page.Present())
        return LinkPolicy::IsDirectoryDocument(page.NativePath(), folders);
    FolderItem there = page.Parent();
    while (!there.IsNull() && !there.Present())
        there = there.Parent();
    return folders.Holds(there) || folders.Folders().contains(there.Resolved());
}

} // namespace

bool MyUIEvents::Event_decidePolicyForNavigationAction(const WebNavigationAction& action)
{
    if (!action.byUser)
        return false;
    const QString& url = action.OriginalURL;
    if (LinkPolicy::IsMailLink(url)) {
        ShowURL(url);
    } else if (LinkPolicy::IsExternalLink(url)) {
        // A name that would lead out of the External folder names no page;
        // a page that is there, a link included, must be a document of the
        // directory, not a program or a file a link leads to elsewhere. The
        // system opens the file its URL names read back: a name whose ISO
        // Latin-1 bytes also read as UTF-8 would name another file than the
        // one judged, and the page is not handed over.
        const FolderItem page = LinkPolicy::ExternalPage(mServices.MediaFolder(), LinkPolicy::PolicyPageName(url));
        const QString pageUrl = page.IsNull() ? QString() : FileURLConverter(page).URL;
        if (!page.IsNull() && FileURLConverter(pageUrl, true).File == page && isDirectoryPage(page, PageFolders()))
            ShowURL(pageUrl);
    }
    return false;
}

bool MyUIEvents::Event_decidePolicyForNewWindowAction(const WebNavigationAction& action)
{
    // Only web pages, mail and the directory's own documents go to the
    // system: a page must never start a program of the desktop.
    if (!action.byUser)
        return false;
    if (const std::optional<QString> url = LinkPolicy::NewWindowUrl(action.OriginalURL, PageFolders()))
        ShowURL(*url);
    return false;
}

bool MyUIEvents::Event_unableToImplementPolicyWithError(const QString&)
{
    return false;
}

JudgedFolders MyUIEvents::PageFolders() const
{
    return mServices.DirectoryFolders();
}
