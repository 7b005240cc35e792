#include "LocalFileGate.h"

#include "EngineCallback.h"
#include "PageFileScheme.h"
#include "ui/links/LinkPolicy.h"

#include <QFileInfo>
#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

using Type = QWebEngineUrlRequestInfo;

// The local file a URL names, as the engine opens it; none for a URL of
// another kind. A file's URL whose bytes name no file the gate can judge
// gives an empty path, which no folder holds.
std::optional<QString> localPath(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return LinkPolicy::LocalFilePath(url);
    const QString page = PageFileScheme::PathOf(url);
    return page.isEmpty() ? std::nullopt : std::optional<QString>(page);
}

// Whether the file is named so, and so is the file it leads to when it is a
// link: the name decides how the engine reads it, and a link named as a page
// could lead to any other file of the directory.
bool hasSuffix(const QString& path, std::initializer_list<QLatin1String> suffixes)
{
    const auto named = [&suffixes](const QString& name) {
        const QString suffix = QFileInfo(name).suffix();
        return std::any_of(suffixes.begin(), suffixes.end(),
                           [&](QLatin1String wanted) { return suffix.compare(wanted, Qt::CaseInsensitive) == 0; });
    };
    return named(path) && named(QFileInfo(path).canonicalFilePath());
}

bool mayLoad(const QString& path, Type::ResourceType type, const LocalFileGate::Folders& directoryFolders)
{
    switch (type) {
    case Type::ResourceTypeMainFrame:
        // The view's navigation policy has decided; a page loaded in place of
        // the shown one takes none of its script along.
        return true;
    case Type::ResourceTypeSubFrame:
        // Only a page, which the engine reads as HTML by its name: any other
        // file in a frame (a text, the directory's settings) would be a
        // document of the page's own origin, which its script could read.
        return hasSuffix(path, {QLatin1String("htm"), QLatin1String("html")})
               && directoryFolders().Holds(path);
    case Type::ResourceTypeScript:
        // Only a script by its name: a text that happens to read as a script
        // would leave its values to the page's script.
        return hasSuffix(path, {QLatin1String("js")})
               && directoryFolders().Holds(path);
    case Type::ResourceTypeStylesheet:
    case Type::ResourceTypeImage:
    case Type::ResourceTypeFontResource:
    case Type::ResourceTypeMedia:
    case Type::ResourceTypeFavicon:
        return directoryFolders().Holds(path);
    default:
        // A script's read (XMLHttpRequest or fetch, from the page or from a
        // worker) would hand the file's content to script; an object shows a
        // file as a frame does. The directory's pages start no worker from a
        // file and ask for nothing else.
        return false;
    }
}

} // namespace

LocalFileGate::LocalFileGate(Folders directoryFolders, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), mDirectoryFolders(std::move(directoryFolders))
{
}

void LocalFileGate::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const std::optional<QString> path = localPath(info.requestUrl());
    if (!path)
        return;
    bool allowed = false;
    CallFromEngine([&] { allowed = mayLoad(*path, info.resourceType(), mDirectoryFolders); });
    info.block(!allowed);
}
