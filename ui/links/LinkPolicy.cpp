#include "LinkPolicy.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <algorithm>

namespace LinkPolicy {

namespace {

// The kinds of document the system may be given, by their type's name: the
// desktop's opener shows them in a viewer or an office program, and starts no
// program they name. Anything else, whatever it is, stays with the directory.
bool isDocumentType(const QMimeType& type)
{
    static const QStringList kinds{
        QStringLiteral("application/pdf"),       QStringLiteral("text/plain"),
        QStringLiteral("text/html"),             QStringLiteral("application/rtf"),
        QStringLiteral("application/msword"),    QStringLiteral("application/vnd.ms-excel"),
        QStringLiteral("application/vnd.ms-powerpoint"),
    };
    static const QStringList families{
        QStringLiteral("image/"), QStringLiteral("audio/"), QStringLiteral("video/"),
        QStringLiteral("application/vnd.oasis.opendocument."),
        QStringLiteral("application/vnd.openxmlformats-officedocument."),
    };
    const QString name = type.name();
    return kinds.contains(name)
           || std::any_of(families.begin(), families.end(), [&](const QString& family) { return name.startsWith(family); });
}

// Whether what a file holds is what its name says. The content may say less
// than the name, never something else: an office document of today is a zip
// archive, one of the older kind a compound file, a page may read as plain
// text. Content of no known kind confirms nothing; an empty file holds
// nothing that could run.
bool contentAgrees(const QMimeType& named, const QMimeType& held)
{
    static const QStringList compoundFiles{QStringLiteral("application/msword"), QStringLiteral("application/vnd.ms-excel"),
                                           QStringLiteral("application/vnd.ms-powerpoint")};
    const QString content = held.name();
    if (content == named.name() || content == QLatin1String("application/x-zerosize"))
        return true;
    if (content == QLatin1String("application/x-ole-storage"))
        return compoundFiles.contains(named.name());
    return content != QLatin1String("application/octet-stream") && named.inherits(content);
}

} // namespace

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

FolderItem ExternalPage(const FolderItem& mediaFolder, const QString& name)
{
    const QString fileName = QUrl::fromPercentEncoding(name.toUtf8());
    return mediaFolder.Child(QStringLiteral("External")).Child(QStringLiteral("e_") + fileName + QStringLiteral(".htm"));
}

bool ShowsAllEntries(const QString& url)
{
    return url.contains(QStringLiteral("grid.htm"), Qt::CaseInsensitive);
}

QString WithoutAttachments(const QString& mailLink)
{
    const qsizetype question = mailLink.indexOf(u'?');
    if (question < 0)
        return mailLink;
    QStringList kept;
    for (const QString& field : mailLink.mid(question + 1).split(u'&')) {
        const QString name = QUrl::fromPercentEncoding(field.section(u'=', 0, 0).toUtf8()).trimmed().toLower();
        if (name != QLatin1String("attach") && name != QLatin1String("attachment"))
            kept << field;
    }
    const QString address = mailLink.left(question);
    return kept.isEmpty() ? address : address + u'?' + kept.join(u'&');
}

bool IsInside(const QString& path, const QList<FolderItem>& folders)
{
    const FolderItem file(path);
    return std::any_of(folders.begin(), folders.end(), [&file](const FolderItem& folder) { return folder.Holds(file); });
}

bool IsDocument(const FolderItem& file)
{
    if (!file.IsRegularFile())
        return false;
    // The name the opener is given and the name of the file a link leads to
    // must each name a document, and what the file holds must agree with both.
    const QMimeDatabase types;
    const QFileInfo given(file.NativePath());
    const QFileInfo target(given.canonicalFilePath());
    const QMimeType held = types.mimeTypeForFile(target, QMimeDatabase::MatchContent);
    for (const QFileInfo& name : {given, target}) {
        const QMimeType named = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        if (!isDocumentType(named) || !contentAgrees(named, held))
            return false;
    }
    return true;
}

bool MayOpenInSystem(const QString& url, const QList<FolderItem>& directoryFolders)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !parsed.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return true;
    if (scheme != QLatin1String("file") || !parsed.host().isEmpty())
        return false;
    const QString path = parsed.toLocalFile();
    return IsInside(path, directoryFolders) && IsDocument(FolderItem(path));
}

} // namespace LinkPolicy
