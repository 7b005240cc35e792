#pragma once

#include "platform/JudgedFolders.h"

#include <QString>
#include <QUrl>

// One navigation, or one page's request for a new window, as the web view
// reports it to its policy delegate.
struct WebNavigationAction {
    QUrl request;
    QString frameName;
    int NavigationType = 0; // the web view's kind of navigation (a followed link, a form, ...)
    int ModifierFlags = 0;
    bool mainFrame = true;
    // The URL as the page wrote it for a link the user followed, as the web
    // view reports it otherwise.
    QString OriginalURL;
    // The user's own click or key press asked for it. A page's script, a
    // frame or a redirect did not; nor did anything the view cannot tell apart
    // from them.
    bool byUser = false;
};

// Asked by the web view about each navigation and each request for a new
// window before the view acts on it. A handler that returns true has
// decided the navigation itself, and the view drops it; false leaves it to
// the view's own handling, as if there were no delegate.
class WebPolicyDelegate {
public:
    virtual ~WebPolicyDelegate() = default;

    virtual bool Event_decidePolicyForNavigationAction(const WebNavigationAction&) { return false; }
    virtual bool Event_decidePolicyForNewWindowAction(const WebNavigationAction&) { return false; }
    // A page that could not be shown.
    virtual bool Event_unableToImplementPolicyWithError(const QString&) { return false; }

    // The folders whose files a page may show inside it: its pictures, style
    // sheets and frames, as they were judged when the directory was opened.
    // The page itself may come from anywhere.
    virtual JudgedFolders PageFolders() const { return {}; }
};
