#pragma once

#include <QWebEnginePage>
#include <functional>
#include <memory>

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
//
// Each page carries the program's watcher, a script of its own that keeps the
// page's script from the clipboard and the system's selection and reports the
// links the user follows. The view lets the user's clicks and keys reach a
// page only once its watcher is seen in it: without it a page's script
// could copy on the user's click.
class ViewerPage final : public QWebEnginePage {
    Q_OBJECT

public:
    ViewerPage(QWebEngineProfile* profile, HTMLViewer& viewer);

    // The memory, in bytes, the page's process may hold before it is ended.
    qint64 MemoryBound() const;
    void SetMemoryBound(qint64 bytes);

    // Whether the watcher has been seen in the page shown.
    bool Watched() const { return mWatched; }
    // Calls `then` once the watcher is seen in the page that has just
    // loaded. A page that came without it is loaded again, a few times at
    // most; one that never gets it stays shown without the user's input, and
    // `then` is not called.
    void WhenWatched(std::function<void()> then);

signals:
    // The watcher has been seen in the page shown.
    void WatcherSeen();
    // A load that replaces the page shown has begun.
    void LoadBegun();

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

    void forgetWatcher();
    // Keeps `url` among the last few `loads`.
    static void remember(QList<QUrl>& loads, const QUrl& url);
    // Asks the page shown whether its watcher is in it; `then` as for
    // WhenWatched, or nothing. With `newPageOnly`, the page that was shown
    // before the load began does not count; with `recover`, a page without
    // its watcher is loaded again.
    void checkWatcher(std::function<void()> then, bool newPageOnly, bool recover);
    void showAgainWithWatcher();

    HTMLViewer& mViewer;
    QWebChannel* mLinks = nullptr; // carries the followed links from the page's frames
    RendererWatch* mWatch = nullptr;
    bool mWatched = false;
    QString mMark;           // the watcher's own mark in the page last watched
    QString mMarkBeforeLoad; // that of the page shown when the load began
    bool mLoading = false;
    quint64 mLoads = 0; // counts the loads begun, for answers that come late
    QList<QUrl> mRefused;  // the addresses of the loads the view refused, until they end
    QList<QUrl> mAccepted; // those of the main frame's loads it let through, until they start
    quint64 mShown = 0; // counts the pages and addresses shown, for answers that come late
    int mRetries = 0;   // loads of the page shown again for its watcher
    bool mReloading = false;
    std::shared_ptr<int> mLife = std::make_shared<int>(); // gone when the page goes
};
