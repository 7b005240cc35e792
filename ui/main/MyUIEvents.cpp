#include "MyUIEvents.h"

#include "app/AppServices.h"
#include "platform/Dialogs.h"
#include "render/FileURLConverter.h"
#include "render/LinkPolicy.h"

namespace {

void ShowURL(const QString& url)
{
    platform::Dialogs::instance().OpenURL(url);
}

} // namespace

bool MyUIEvents::Event_decidePolicyForNavigationAction(const WebNavigationAction& action)
{
    const QString& url = action.OriginalURL;
    if (LinkPolicy::IsMailLink(url)) {
        ShowURL(url);
    } else if (LinkPolicy::IsExternalLink(url)) {
        // A name that would lead out of the External folder names no page.
        const FolderItem page = LinkPolicy::ExternalPage(mServices.MediaFolder(), LinkPolicy::PolicyPageName(url));
        if (!page.IsNull())
            ShowURL(FileURLConverter(page).URL);
    }
    return false;
}

bool MyUIEvents::Event_decidePolicyForNewWindowAction(const WebNavigationAction& action)
{
    // Only web pages, mail and the directory's own files go to the system:
    // a page must never start an arbitrary program of the desktop.
    if (LinkPolicy::MayOpenInSystem(action.OriginalURL, {mServices.ResourceFolder(), mServices.MediaFolder()}))
        ShowURL(action.OriginalURL);
    return false;
}

bool MyUIEvents::Event_unableToImplementPolicyWithError(const QString&)
{
    return false;
}
