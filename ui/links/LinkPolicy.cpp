#include "LinkPolicy.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace LinkPolicy {

namespace {

// The types the desktop's opener starts rather than shows: executable
// programs and the scripts derived from them, shared objects (which is what
// most programs built today are), desktop launchers, and the programs and
// installers of other systems and run-times that the desktop may run.
bool isProgram(const QMimeType& type)
{
    static const QStringList programs{
        QStringLiteral("application/x-executable"),      QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-desktop"),         QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msi"),             QStringLiteral("application/x-java-archive"),
    };
    for (const QString& program : programs)
        if (type.inherits(program))
            return true;
    return false;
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

QString BeginLoadPageName(const QString& url)
{
    QString name = url;
    return name.remove(u'/').mid(4);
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
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return false;
    for (const FolderItem& folder : folders) {
        const QString root = QFileInfo(folder.NativePath()).canonicalFilePath();
        if (!root.isEmpty() && file.startsWith(root == QLatin1String("/") ? root : root + u'/'))
            return true;
    }
    return false;
}

bool IsDocument(const FolderItem& file)
{
    if (!file.IsRegularFile())
        return false;
    // The name the opener is given, the name of the file a link leads to,
    // and what the file holds must each say "document".
    const QMimeDatabase types;
    const QFileInfo given(file.NativePath());
    const QFileInfo target(given.canonicalFilePath());
    return !isProgram(types.mimeTypeForFile(given, QMimeDatabase::MatchExtension))
           && !isProgram(types.mimeTypeForFile(target, QMimeDatabase::MatchExtension))
           && !isProgram(types.mimeTypeForFile(target, QMimeDatabase::MatchContent));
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
