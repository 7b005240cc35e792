#pragma once

#include "RendererWatch.h"
#include "platform/FolderItem.h"
#include "platform/JudgedFolders.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWebEngineView>
#include <memory>
#include <vector>

class HTMLViewerAnswers;
class QPrinter;
class QWebEngineNewWindowRequest;
class WebPolicyDelegate;

// The web view of the main window: shows a page file, tells its owner when a
// page begins and ends loading, and prints what it shows.
//
// What the view does with a navigation: it asks its policy delegate first;
// then it loads web pages, local files and pages of its own in place, and
// drops everything else (mail links, "ext:" links, other programs'
// schemes) without showing it and without handing it to the system: only
// the delegate hands links to the system, so one click opens a link once.
//
// What a page may do with local files: show its pictures, style sheets,
// fonts, scripts, sound and video from the folders the delegate names, and
// the HTML pages of those folders in its frames, and link to any page (the
// page file, shown through the program's own scheme, to those folders'). Its
// script, and any worker it starts, reads no file (the engine's gate,
// LocalFileGate, sees to that for every view), and opens no window by
// itself: a new window needs the user's click.
class HTMLViewer : public QWebEngineView {
    Q_OBJECT

public:
    explicit HTMLViewer(QWidget* parent = nullptr);
    ~HTMLViewer() override;

    // Prepares the web engine for the program; runs before the application
    // object exists, since the link schemes must be known from the start.
    static void PrepareWebEngine();

    // Asked about every navigation from now on; not owned.
    void InstallWebPolicyDelegate(WebPolicyDelegate* delegate);
    // Asked whether to cancel a load and where a new window opens; not owned.
    void SetAnswers(HTMLViewerAnswers* answers);

    // Shows the file as an HTML page, whatever its extension; its pictures
    // and links are found from the file's own folder.
    void LoadPage(const FolderItem& file);

    // Prints the page shown; with `showDialog` the print dialog comes first.
    // A printer that writes a PDF file gets the page as the web view lays it
    // out for paper, with its text; a real printer gets it as printed pages.
    // Returns at once: printing goes on until PrintFinished.
    void Print(bool showDialog);
    bool IsPrinting() const { return mPrinter != nullptr; }

    // The folders whose files the view's pages may show, as its policy
    // delegate keeps them; none without a delegate.
    JudgedFolders DirectoryFolders() const;

    // Whether the page loaded last began with the user's own click or key
    // press in the view: the link the user followed, or a load a moment
    // after the press; not by a page's script alone.
    bool LoadAskedByUser() const { return mLoadAskedByUser; }
    // The page the view showed when the page loaded last began, the one it
    // replaced, as the view reports URLs; empty when it showed none.
    QString LoadReplacedPage() const { return mLoadReplacedPage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A page begins to load in place of the one shown; `url` is its address,
    // a file's as a "file:" URL.
    void DocumentBegin(HTMLViewer& viewer, const QString& url);
    // A page has loaded.
    void DocumentComplete(HTMLViewer& viewer, const QString& url);
    void PrintFinished(bool printed);
    // The page's process has ended other than at the program's request, and
    // the view shows nothing: `why` says how; `memoryBound` is the memory, in
    // bytes, the process was allowed.
    void PageStopped(HTMLViewer& viewer, RendererWatch::End why, qint64 memoryBound);

private:
    friend class ViewerPage;
    // The view's answer to a navigation the engine reports: true loads it.
    bool navigationRequested(const QUrl& url, int type, bool mainFrame);
    // The user followed a mail or "ext:" link, written as `written`.
    void linkFollowed(const QString& written, bool inTopFrame);
    // The user's own click or key followed a link of the shown page to `url`,
    // which the view loads in place.
    void linkClicked(const QUrl& url);
    void newWindowRequested(QWebEngineNewWindowRequest& request);
    void printed(bool printed);

    WebPolicyDelegate* mDelegate = nullptr;
    HTMLViewerAnswers* mAnswers = nullptr;
    QElapsedTimer mSinceUserInput; // the user's last click or key press in the view
    QUrl mClickedLink; // the link the user followed last, until a page begins
    QUrl mLoadBegun;   // the page that began loading last
    bool mLoadAskedByUser = false;
    QString mLoadReplacedPage;
    std::unique_ptr<QPrinter> mPrinter;
    // The user's input that waits for the page's watcher, with its target.
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> mHeldInput;
};
