#pragma once

#include "platform/FolderItem.h"

#include <QList>
#include <QString>

// What the main window does with the links of the pages it shows, decided
// from the URL alone: which links go to the system, which external page a
// link names, and which page switches the window to all entries.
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
// The name as the viewer's begin-load handler reads it: every "/" removed,
// then everything after "ext:".
QString BeginLoadPageName(const QString& url);
// The external page of a name: "e_" + name + ".htm" in the folder External
// of the media folder.
FolderItem ExternalPage(const FolderItem& mediaFolder, const QString& name);

// A loaded page whose URL holds "grid.htm" switches the window to all entries.
bool ShowsAllEntries(const QString& url);

// Whether a page's request for a new window may hand its URL to the system:
// web pages (http, https), mail links, and files inside the directory's own
// folders. Anything else could start an arbitrary program of the desktop.
bool MayOpenInSystem(const QString& url, const QList<FolderItem>& directoryFolders);

} // namespace LinkPolicy
