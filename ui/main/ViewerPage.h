#pragma once

#include <QWebEnginePage>

class HTMLViewer;
class QWebChannel;
class RendererWatch;

// The web page of an HTMLViewer. It hands the view every navigation, every
// request for a new window and every link the user follows to a mail address
// or an external page, before the engine acts on it; each of these calls
// comes in from the web engine.
//
// A page's script raises nothing the user must answer: its alert shows
// nothing, its confirm is answered no, its prompt with nothing, a page that
// asks to be kept is left all the same, and it is offered no file or colour
// to choose and no permission. A page may be anyone's; one that asked again
// after each answer would hold the program, its window's close and Quit
// included. The view hears when the page's process ends other than at the
// program's own request, and why, memory the process took beyond its bound
// included.
class ViewerPage final : public QWebEnginePage {
    Q_OBJECT

public:
    ViewerPage(QWebEngineProfile* profile, HTMLViewer& viewer);

    // The memory, in bytes, the page's process may hold before it is ended.
    qint64 MemoryBound() const;
    void SetMemoryBound(qint64 bytes);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& proposed, QString* answer) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& chosen, const QStringList& kinds) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class LinkReport;

    HTMLViewer& mViewer;
    QWebChannel* mLinks = nullptr; // carries the followed links from the page's frames
    RendererWatch* mWatch = nullptr;
};
