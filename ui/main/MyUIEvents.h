#pragma once

#include "WebPolicyDelegate.h"

class AppServices;

// The main window's navigation policy: hands mail links, the external pages
// of "ext:" links and the targets of new-window requests to the system, and
// leaves every navigation to the web view's own handling afterwards.
//
// Only what the user asked for goes to the system: a link the user followed
// or a window the user's click opened, never one that a page's script or
// frame asked for by itself.
class MyUIEvents final : public WebPolicyDelegate {
public:
    // The media folder and the directory's folders come from `services`.
    explicit MyUIEvents(AppServices& services) : mServices(services) {}

    bool Event_decidePolicyForNavigationAction(const WebNavigationAction& action) override;
    bool Event_decidePolicyForNewWindowAction(const WebNavigationAction& action) override;
    bool Event_unableToImplementPolicyWithError(const QString& errorString) override;
    // The directory's folders as judged when it was opened.
    JudgedFolders PageFolders() const override;

private:
    AppServices& mServices;
};
