#pragma once

#include "platform/FolderItem.h"
#include "platform/JudgedFolders.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// What the main window does with the links of the pages it shows, decided
// from the URL alone: which links go to the system, which external page a
// link names, which local files a page may load, and which page switches the
// window to all entries.
//
// The prefix and substring tests ignore letter case, all of them alike: the
// web view reports schemes in small letters whatever the page wrote.
namespace LinkPolicy {

// "mailto:" links: the mail application gets the whole address.
bool IsMailLink(const QString& url);
// "ext:" links: an external page of the media folder, opened by the system.
bool IsExternalLink(const QString& url);

// The external page's name as the navigation policy reads an "ext:" link:
// everything after its first six characters ("ext://" and the name).
QString PolicyPageName(const QString& url);
// The external page of a name: "e_" + name + ".htm" in the folder External
// of the media folder. The name is URL text, so its %-escapes stand for the
// characters of the file's name: "City%20Map" names "e_City Map.htm". A name
// that would lead out of the folder names no page.
FolderItem ExternalPage(const FolderItem& mediaFolder, const QString& name);

// A loaded page whose URL holds "grid.htm" switches the window to all entries.
bool ShowsAllEntries(const QString& url);

// The mail link without its "attach" and "attachment" parameters, which some
// mail programs follow to put a local file into the message; everything
// else stays exactly as written.
QString WithoutAttachments(const QString& mailLink);

// The path a URL carries, as the bytes of a file's name: its %-escapes
// undone. Empty when those bytes are no UTF-8 text: the program would read
// them as the name of another file than the one the web engine or the
// desktop opens by them, and judge that other file.
QString ExactPath(const QUrl& url);
// The local file a "file:" URL names for whoever opens it, by ExactPath;
// empty for any other URL, for a file of another machine, and for bytes
// that are no UTF-8 text.
QString LocalFilePath(const QUrl& url);

// Whether the system may be handed the file to open: a regular file that is
// a document, judged by its name and by what it holds together. A document
// is a PDF, a picture, sound or video, plain text, an HTML page, or an office
// document (OpenDocument, Office Open XML, RTF, the older office formats).
// Anything else is refused, and so is a file whose content says another kind
// than its name: the system's opener could start a program it names or is.
// The content is read as the desktops' openers read it, by Qt's type
// database from the file's first 16 KiB and by libmagic as the desktop's
// `file` reads it (its first 7 MiB); both must agree with the name, whatever
// the file's size. An HTML page may be written as XHTML, and named so.
// An office document must show its very format, not only the zip archive or
// compound file it is kept in, which a Java archive or an installer package
// is as well: an Office Open XML package its list of part types and its main
// part's folder, an OpenDocument file its type in its first entry, an older
// one the stream of its kind (a text's "WordDocument", say). A Java archive
// and an installer package are never documents.
bool IsDocument(const FolderItem& file);

// Whether the file is one of the directory's own documents: inside one of
// its folders as they were judged, the file's links resolved, and a document.
bool IsDirectoryDocument(const QString& path, const JudgedFolders& directoryFolders);

// What a page's request for a new window hands to the system, if anything:
// a web page (http, https) or a mail link as written, and a document inside
// the directory's own folders by its file's own URL, nothing more. Anything
// else could start an arbitrary program of the desktop; and the desktop's
// opener may read a file URL's query or fragment as part of the file's name,
// "?/../" included, and open another file than the one judged.
std::optional<QString> NewWindowUrl(const QString& url, const JudgedFolders& directoryFolders);

} // namespace LinkPolicy
