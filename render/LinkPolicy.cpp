/*
 * Answers each link question by text tests on the URL, except the new-window check, which also
 * resolves a file's real path against the directory's folders.
 */
#include "LinkPolicy.h"

#include <QFileInfo>
#include <QUrl>

namespace LinkPolicy {

bool IsMailLink(const QString& url)
{
    return url.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

bool IsExternalLink(const QString& url)
{
    return url.startsWith(QStringLiteral("ext:"), Qt::CaseInsensitive);
}

QString PolicyPageName(const QString& url)
{
    return url.mid(6);
}

QString BeginLoadPageName(const QString& url)
{
    QString name = url;
    return name.remove(u'/').mid(4);
}

FolderItem ExternalPage(const FolderItem& mediaFolder, const QString& name)
{
    return mediaFolder.Child(QStringLiteral("External")).Child(QStringLiteral("e_") + name + QStringLiteral(".htm"));
}

bool ShowsAllEntries(const QString& url)
{
    return url.contains(QStringLiteral("grid.htm"), Qt::CaseInsensitive);
}

bool MayOpenInSystem(const QString& url, const QList<FolderItem>& directoryFolders)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !parsed.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return true;
    // Any other scheme is refused, and so is a file URL that names a host.
    if (scheme != QLatin1String("file") || !parsed.host().isEmpty())
        return false;
    // The file as it really is, links resolved, must lie inside one of the
    // folders; a name with ".." cannot climb out of them.
    const QString path = QFileInfo(parsed.toLocalFile()).canonicalFilePath();
    // The canonical path is empty for a file that does not exist, so such a file is refused.
    if (path.isEmpty())
        return false;
    for (const FolderItem& folder : directoryFolders) {
        const QString root = QFileInfo(folder.NativePath()).canonicalFilePath();
        // The added "/" keeps "/data2" from matching the root "/data"; the root folder itself
        // never matches.
        if (!root.isEmpty() && path.startsWith(root + u'/'))
            return true;
    }
    return false;
}

} // namespace LinkPolicy
