#pragma once

#include "platform/FolderItem.h"

#include <QWebEngineView>
#include <functional>
#include <memory>

class QPrinter;
class WebPolicyDelegate;

// The web view of the main window: shows a page file, tells its owner when a
// page begins and ends loading, and prints what it shows.
//
// What the view does with a navigation: it asks its policy delegate first;
// then it loads web pages, local files and pages of its own in place, and
// drops everything else (mail links, "ext:" links, other programs'
// schemes) without showing it and without handing it to the system: only
// the delegate hands links to the system, so one click opens a link once.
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

    // Shows the file as an HTML page, whatever its extension; its pictures
    // and links are found from the file's own folder.
    void LoadPage(const FolderItem& file);

    // Prints the page shown; with `showDialog` the print dialog comes first.
    // Returns at once: printing goes on until PrintFinished.
    void Print(bool showDialog);
    bool IsPrinting() const { return mPrinter != nullptr; }

    // The view's events, bound by its owner.
    std::function<void(HTMLViewer&, const QString& url)> DocumentBegin;
    std::function<void(HTMLViewer&, const QString& url)> DocumentComplete;
    // True cancels the load of the URL.
    std::function<bool(HTMLViewer&, const QString& url)> CancelLoad;
    // The viewer a page's new window opens in; none opens no window.
    std::function<HTMLViewer*(HTMLViewer&)> NewWindow;

signals:
    void PrintFinished(bool printed);

private:
    friend class ViewerPage;
    // The view's answer to a navigation: true loads it.
    bool navigationRequested(const QUrl& url, int type, bool mainFrame);
    void newWindowRequested(const QUrl& url);

    WebPolicyDelegate* mDelegate = nullptr;
    QString mOwnLoad; // the file URL of the page LoadPage is putting in
    std::unique_ptr<QPrinter> mPrinter;
};
