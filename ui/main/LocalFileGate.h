#pragma once

#include "platform/JudgedFolders.h"

#include <QWebEngineUrlRequestInterceptor>
#include <functional>

// Stands between the web engine and the computer's files for every request
// the engine makes for the program's views, whoever makes it: a page, one of
// its frames, or a worker that the page's script started. A worker's
// requests belong to no page, so the gate sits on the engine's profile, and
// it decides without knowing which view asked.
//
// A page may show its pictures, style sheets, fonts, scripts, sound and video
// from the directory's own folders, and the directory's HTML pages in its
// frames; its script reads no local file, inside the directory or outside it.
// Web addresses pass: what the view does with them is the view's decision.
class LocalFileGate final : public QWebEngineUrlRequestInterceptor {
public:
    // The directory's own folders as judged when it was opened, asked at
    // each request for a local file.
    using Folders = std::function<JudgedFolders()>;

    LocalFileGate(Folders directoryFolders, QObject* parent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    Folders mDirectoryFolders;
};
