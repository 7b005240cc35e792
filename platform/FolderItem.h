#pragma once

#include <QList>
#include <QString>

// A reference to a file or folder on disk, which need not exist. A default
// FolderItem is "no item". Items are compared by path.
class FolderItem {
public:
    FolderItem() = default;
    // An item for an absolute path; a relative path is made absolute against
    // the working folder.
    explicit FolderItem(const QString& path);

    bool IsNull() const { return mPath.isEmpty(); }
    explicit operator bool() const { return !IsNull(); }

    // The last name of the path; empty for the top of the volume.
    QString Name() const;
    // The enclosing folder; no item above the top of the volume.
    FolderItem Parent() const;
    bool Exists() const;
    bool Directory() const;
    // Whether the item is a file whose bytes can be read to their end: a
    // regular file, or a link to one. A pipe, a device or a socket is none,
    // and neither is a folder: opening one can wait for ever.
    bool IsRegularFile() const;
    // Whether something is there, a link that leads nowhere included.
    bool Present() const;
    // The item the path leads to, every link on the way followed; no item
    // when it leads nowhere.
    FolderItem Resolved() const;
    // Whether `item`, links followed, lies inside this folder, links
    // followed; a name with ".." cannot climb out. False when either leads
    // nowhere.
    bool Holds(const FolderItem& item) const;
    // Whether `item` lies inside this folder, both taken as their paths say,
    // no link followed: below it, past a separator, and not the folder
    // itself. False when either is no item.
    bool Encloses(const FolderItem& item) const;
    // The item of that name inside this folder. A name that could lead out of
    // the folder (empty, ".", "..", or holding a path separator or NUL) gives
    // no item, and so does a child of no item.
    FolderItem Child(const QString& name) const;
    // The path; a folder's ends with the path separator.
    QString AbsolutePath() const;
    // The path without a trailing separator (except for the top of the volume).
    const QString& NativePath() const { return mPath; }

    bool operator==(const FolderItem& other) const { return mPath == other.mPath; }

    // The mounted volumes, volume 0 being the one the system started from.
    static QList<FolderItem> Volumes();
    // The application bundle's resources folder: "Resources" in the folder that
    // holds the folder of the running executable; no item when it is missing.
    static FolderItem BundleResourceFolder();
    // Makes BundleResourceFolder() answer `folder` (no item: back to the
    // executable's own), for running the program's start-up from a test.
    static void OverrideBundleResourceFolder(const FolderItem& folder);

private:
    QString mPath; // cleaned absolute path; empty for no item
};
