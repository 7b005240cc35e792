#pragma once

#include <QString>

class HTMLViewer;

// What a web view asks its owner where an answer comes back; everything the
// view only reports goes out as its signals.
class HTMLViewerAnswers {
public:
    virtual ~HTMLViewerAnswers() = default;

    // True cancels the load of the URL.
    virtual bool CancelLoad(HTMLViewer& viewer, const QString& url) = 0;
    // The viewer a page's new window opens in; none opens no window.
    virtual HTMLViewer* NewWindow(HTMLViewer& viewer) = 0;
};
