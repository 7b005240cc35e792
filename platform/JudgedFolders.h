#pragma once

#include "FolderItem.h"

#include <QList>
#include <QString>

class QFile;

// The directory's own folders as they were judged when the directory was
// opened: each resolved through its links once, then kept. Whether a file is
// the directory's own is decided against these kept folders alone. The file
// is resolved through its links at each question, the folders never again:
// whoever can write beside the directory while the program runs (a copy on a
// shared folder) could swap a folder for a link, and a folder judged anew by
// its name would then take in whatever the link leads to.
//
// Every caller that asks whether a page may show, serve or hand over a file
// (the web engine's gate, the page scheme, the navigation policy, the home
// page, "ext:" pages and Help) is handed this one value.
class JudgedFolders {
public:
    // Holds no folder: no file is inside.
    JudgedFolders() = default;
    // Resolves each folder through its links now; one that leads nowhere is
    // left out.
    explicit JudgedFolders(const QList<FolderItem>& folders);
    // Keeps folders already resolved, as they are: nothing is resolved again.
    static JudgedFolders Kept(const QList<FolderItem>& resolved);

    // Whether the file at `path`, resolved through its links now, lies inside
    // one of the kept folders (not the folder itself). A path holding "." or
    // ".." never does: after a link, ".." climbs from where the link leads,
    // so the name would say one file to this judge and another to whoever
    // opens it.
    bool Holds(const QString& path) const;
    bool Holds(const FolderItem& file) const { return Holds(file.NativePath()); }

    // Opens the file at `path` for reading into `file` (OpenRegularFile) when
    // it is the directory's own both by its name and as the file opened, by
    // the path the system opened it at: a link put under the name between
    // the look and the open leads nowhere.
    // False, with the file closed, otherwise.
    bool OpenInside(const QString& path, QFile& file) const;

    // Adds the folders another judged, as they were kept: nothing is resolved.
    void Include(const JudgedFolders& other);

    // The kept folders, resolved.
    const QList<FolderItem>& Folders() const { return mFolders; }

private:
    void keep(const FolderItem& resolved);
    // Whether a path already resolved lies inside a kept folder, taken as it
    // stands.
    bool encloses(const FolderItem& resolved) const;

    QList<FolderItem> mFolders; // resolved when judged
};
