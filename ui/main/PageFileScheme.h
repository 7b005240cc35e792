#pragma once

#include "platform/JudgedFolders.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <functional>

// Shows pages that come as files whose names do not say HTML, above all the
// entry's page file "vt.dat", which the web engine would show as plain text.
// Such a page is served as HTML through a scheme of the program's own, and
// the files it refers to through the same scheme from the same places on
// disk. A URL of the scheme reads "vtpage://page" followed by the file's
// path, so that the page's relative and absolute paths (backslashes too, as
// the renderer writes them) lead to the same files as they would from the
// file itself.
//
// The handler serves the pages handed to it and the regular files inside the
// directory's own folders, nothing else: a file outside them is not found,
// whoever asks for it. Which of the directory's files a page may show is the
// engine's gate's decision, taken before the request reaches the handler.
class PageFileScheme final : public QWebEngineUrlSchemeHandler {
public:
    static const QByteArray kName;

    // Makes the scheme known to the web engine; runs before the application
    // object exists.
    static void Register();
    // The scheme's URL for the file at `path`.
    static QUrl UrlOf(const QString& path);
    // The path of the file a URL of the scheme names; empty for any other
    // URL, and for one whose bytes are no UTF-8 text.
    static QString PathOf(const QUrl& url);

    // The directory's own folders as judged when it was opened, asked at
    // each request for a file that is not a page.
    using Folders = std::function<JudgedFolders()>;

    PageFileScheme(Folders directoryFolders, QObject* parent);

    // From now on the file at `path` is served as an HTML page, whatever its
    // name says.
    void ServeAsPage(const QString& path);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    Folders mDirectoryFolders;
    QSet<QString> mPages; // the page files given to the web views
};
