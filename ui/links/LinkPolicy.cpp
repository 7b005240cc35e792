#include "LinkPolicy.h"

#include "CompoundFileListing.h"
#include "FileMagic.h"
#include "ZipListing.h"
#include "platform/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QUrl>
#include <algorithm>

namespace LinkPolicy {

namespace {

constexpr QLatin1String kOfficeOpenXml("application/vnd.openxmlformats-officedocument.");

// The older office documents are compound files, and each kind keeps its
// text in a stream of its own name at the file's root: that stream, not the
// compound file alone, shows the kind.
const QHash<QString, QStringList>& compoundDocumentStreams()
{
    static const QHash<QString, QStringList> streams{
        {QStringLiteral("application/msword"), {QStringLiteral("WordDocument")}},
        {QStringLiteral("application/vnd.ms-excel"), {QStringLiteral("Workbook"), QStringLiteral("Book")}},
        {QStringLiteral("application/vnd.ms-powerpoint"), {QStringLiteral("PowerPoint Document")}},
    };
    return streams;
}

// The kinds of document the system may be given, by their type's name: the
// desktop's opener shows them in a viewer or an office program, and starts no
// program they name. Anything else, whatever it is, stays with the directory.
bool isDocumentType(const QMimeType& type)
{
    static const QStringList kinds{
        QStringLiteral("application/pdf"),
        QStringLiteral("text/plain"),
        QStringLiteral("text/html"),
        QStringLiteral("application/xhtml+xml"), // an HTML page named as XHTML (.xhtml)
        QStringLiteral("application/rtf"),
    };
    static const QStringList families{
        QStringLiteral("image/"), QStringLiteral("audio/"), QStringLiteral("video/"),
        QStringLiteral("application/vnd.oasis.opendocument."), kOfficeOpenXml,
    };
    const QString name = type.name();
    return kinds.contains(name) || compoundDocumentStreams().contains(name)
           || std::any_of(families.begin(), families.end(), [&](const QString& family) { return name.startsWith(family); });
}

// Whether what a file holds is what its name says. The content may say less
// than the name, never something else: an office document of today is a zip
// archive, one of the older kind a compound file, a page may read as plain
// text. An HTML page is HTML in either spelling: one written as XHTML reads
// as XHTML, or as the XML it is, and so does one named as XHTML, which is
// XML by its type. Content of no known kind confirms nothing;
// an empty file holds nothing that could run.
bool contentAgrees(const QMimeType& named, const QMimeType& held)
{
    const QString content = held.name();
    if (!held.isValid() || content == QLatin1String("application/octet-stream"))
        return false;
    if (content == QLatin1String("application/x-zerosize"))
        return true;
    if (content == QLatin1String("application/x-ole-storage"))
        return compoundDocumentStreams().contains(named.name());
    const auto saysLess = [&](const QMimeType& type) { return type == held || type.inherits(content); };
    return saysLess(named)
           || (named.name() == QLatin1String("text/html")
               && saysLess(QMimeDatabase().mimeTypeForName(QStringLiteral("application/xhtml+xml"))));
}

// libmagic's reading of a file as a type of Qt's database, which knows its
// names as aliases, save a few of its own: an empty file, and a compound
// file of no kind it could tell (it names older office documents it can).
// A name Qt does not know gives no type, and confirms nothing.
QMimeType magicReading(const QMimeDatabase& types, const QString& name)
{
    static const QHash<QString, QString> ownNames{
        {QStringLiteral("application/x-empty"), QStringLiteral("application/x-zerosize")},
        {QStringLiteral("application/CDFV2"), QStringLiteral("application/x-ole-storage")},
        {QStringLiteral("application/vnd.ms-office"), QStringLiteral("application/x-ole-storage")},
    };
    return name.isEmpty() ? QMimeType() : types.mimeTypeForName(ownNames.value(name, name));
}

// Whether the type a packaged format's first entry names is the type of
// `named`: its own name, or the one its format writes there when the type
// list calls it otherwise (an OpenDocument database's entry says "base").
bool namesType(const QByteArray& entry, const QMimeType& named)
{
    static const QHash<QString, QByteArray> formatNames{
        {QStringLiteral("application/vnd.oasis.opendocument.database"), "application/vnd.oasis.opendocument.base"},
    };
    return !entry.isEmpty() && (entry == named.name().toLatin1() || entry == formatNames.value(named.name()));
}

// The installer's packages and patches are compound files too; the system
// hands them to the installer by their class, whatever streams they hold.
bool isInstaller(const QUuid& rootClass)
{
    static const QList<QUuid> installers{QUuid(QStringLiteral("{000C1084-0000-0000-C000-000000000046}")),
                                         QUuid(QStringLiteral("{000C1086-0000-0000-C000-000000000046}"))};
    return installers.contains(rootClass);
}

// Whether a zip archive is a Java program. The Java runtime starts an archive
// by its manifest, which it finds whatever the letters' case (its capitals
// of "ı" and "ſ" included), and runs the classes it holds.
bool isJavaArchive(const ZipListing& zip)
{
    return std::any_of(zip.Names().begin(), zip.Names().end(), [](const QByteArray& entry) {
        const QString name = QString::fromUtf8(entry).toUpper();
        return name == QLatin1String("META-INF/MANIFEST.MF") || name.endsWith(QLatin1String(".CLASS"));
    });
}

// The folder of an Office Open XML package that holds its main part, by the
// kind its type names: word/, xl/ or ppt/. Empty for any other kind.
QByteArray mainPartFolder(const QString& type)
{
    static const QList<std::pair<QString, QByteArray>> folders{
        {QStringLiteral("wordprocessingml."), "word/"},
        {QStringLiteral("spreadsheetml."), "xl/"},
        {QStringLiteral("presentationml."), "ppt/"},
    };
    const QString kind = type.mid(kOfficeOpenXml.size());
    for (const auto& [prefix, folder] : folders)
        if (kind.startsWith(prefix))
            return folder;
    return {};
}

// Whether an Office Open XML package of the kind its type names: the list of
// its parts' types, and its main part in the kind's own folder. Part names
// are the same whatever the letters' case.
bool isOfficeOpenXml(const ZipListing& zip, const QString& type)
{
    const QByteArray folder = mainPartFolder(type);
    const QList<QByteArray>& names = zip.Names();
    const auto holds = [&](const auto& matches) { return std::any_of(names.begin(), names.end(), matches); };
    return !folder.isEmpty()
           && holds([](const QByteArray& name) { return name.compare("[Content_Types].xml", Qt::CaseInsensitive) == 0; })
           && holds([&](const QByteArray& name) { return name.left(folder.size()).compare(folder, Qt::CaseInsensitive) == 0; });
}

// Whether what the file holds shows the very format its name says, not only
// the container that format is kept in: a zip archive or a compound file may
// just as well be a program, a Java archive or an installer package, which
// the desktop's opener, judging by content, would start. Other formats need
// no more than their type's agreement.
bool showsNamedFormat(const QMimeType& named, QIODevice& content)
{
    const QString type = named.name();
    if (compoundDocumentStreams().contains(type)) {
        const std::optional<CompoundFileListing> file = CompoundFileListing::Read(content);
        if (!file || isInstaller(file->RootClass()))
            return false;
        const QStringList own = compoundDocumentStreams().value(type);
        return std::any_of(own.begin(), own.end(),
                           [&](const QString& stream) { return file->RootStreams().contains(stream, Qt::CaseInsensitive); });
    }
    if (!named.inherits(QStringLiteral("application/zip")))
        return true;
    const std::optional<ZipListing> zip = ZipListing::Read(content);
    if (!zip || isJavaArchive(*zip))
        return false;
    // A packaged format other than Office Open XML (OpenDocument, say) names
    // itself in its first entry, exactly.
    return type.startsWith(kOfficeOpenXml) ? isOfficeOpenXml(*zip, type) : namesType(zip->MimeType(), named);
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

QString ExactPath(const QUrl& url)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString path = QFile::decodeName(bytes);
    return QFile::encodeName(path) == bytes ? path : QString();
}

QString LocalFilePath(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0 || !url.host().isEmpty())
        return {};
    return ExactPath(url);
}

namespace {

// Whether the open file is a document, by the name the opener is given and
// the name of the file it holds open, links resolved.
bool isOpenDocument(const QString& givenPath, QFile& content)
{
    const QString opened = platform::OpenedPath(content);
    if (opened.isEmpty())
        return false;
    // The name the opener is given and the name of the file a link leads to
    // must each name a document, and what the file holds must agree with both.
    const QMimeDatabase types;
    // What the file holds, read as the desktop's openers read it: by Qt's
    // type database (the desktops' shared one) from its first 16 KiB, and
    // by libmagic as `file` reads it (a plain desktop's opener asks `file`),
    // which looks further in. Both readings must agree with the name.
    const QList<QMimeType> held{types.mimeTypeForData(&content), magicReading(types, FileMagic::TypeOf(content))};
    for (const QFileInfo& name : {QFileInfo(givenPath), QFileInfo(opened)}) {
        const QMimeType named = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        const auto agrees = [&](const QMimeType& reading) { return contentAgrees(named, reading); };
        if (!isDocumentType(named) || !std::all_of(held.begin(), held.end(), agrees) || !showsNamedFormat(named, content))
            return false;
    }
    return true;
}

} // namespace

bool IsDocument(const FolderItem& file)
{
    // The file is opened once, and every judge reads that same open file: a
    // file put under the name meanwhile is not judged by another's content.
    QFile content;
    return platform::OpenRegularFile(file.NativePath(), content) && isOpenDocument(file.NativePath(), content);
}

bool IsDirectoryDocument(const QString& path, const JudgedFolders& directoryFolders)
{
    QFile content;
    return directoryFolders.OpenInside(path, content) && isOpenDocument(path, content);
}

std::optional<QString> NewWindowUrl(const QString& url, const JudgedFolders& directoryFolders)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty())
        return url;
    if (scheme == QLatin1String("mailto"))
        return url;
    const QString path = LocalFilePath(parsed);
    if (path.isEmpty() || !IsDirectoryDocument(path, directoryFolders))
        return std::nullopt;
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

} // namespace LinkPolicy
