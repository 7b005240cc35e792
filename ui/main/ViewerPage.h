#pragma once

#include <QWebEnginePage>

class HTMLViewer;
class QWebChannel;

// The web page of an HTMLViewer. It hands the view every navigation, every
// request for a new window and every link the user follows to a mail address
// or an external page, before the engine acts on it; each of these calls
// comes in from the web engine.
class ViewerPage final : public QWebEnginePage {
    Q_OBJECT

public:
    ViewerPage(QWebEngineProfile* profile, HTMLViewer& viewer);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    class LinkReport;

    HTMLViewer& mViewer;
    QWebChannel* mLinks = nullptr; // carries the followed links from the page's frames
};
