#pragma once

#include "FolderItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace platform {

// A folder of this run's own, for files that another program reads by name
// (the web view's page file). It is made fresh, shut to everyone else, the
// first time it is needed, inside a folder (the system's temporary folder)
// where others may rename, remove or plant entries, and is then reached only
// through the descriptor it was opened with: whatever is later done to its
// name, the files go into the folder that was made, and nowhere else. When
// the object goes, so do the files it wrote and the folder; nothing else is
// ever removed, a folder left by an earlier run included.
class PrivateFolder {
public:
    // The folder's name will be `prefix` followed by random characters.
    explicit PrivateFolder(QString prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Makes the folder in `parent`, unless it is made already. Throws
    // IOException, naming `parent`, when it cannot be made, or when what
    // stands under its name right after is not the empty folder just made.
    void Make(const FolderItem& parent);
    bool IsMade() const { return mFolder >= 0; }

    // Writes `bytes` as the file `name` of the folder, made before, whole:
    // the file is written under a name of its own and then renamed into
    // place, so that a reader never sees half of it. Returns the item by
    // which the file is read while the object lasts: a path through the
    // folder's descriptor, which leads to this folder whatever has become of
    // its name. Throws IOException when the file cannot be written.
    FolderItem Write(const QString& name, const QByteArray& bytes);

    // Removes the files written and then the folder, if its name still
    // leads to it; leaves anything else. Done once; the destructor calls it.
    void Remove();

    // Does what Remove does for every folder made and not yet removed, from
    // a signal handler when the program must end at once: only calls that
    // are safe there, on descriptors and names kept ready by Make and Write.
    // The objects stay as they are; the program is not to go on.
    static void RemoveAllAtOnce() noexcept;

private:
    QString mPrefix;
    int mParent = -1; // the folder it was made in, as opened then
    int mFolder = -1; // the folder made, as opened right after
    QString mName;    // its name in the parent
    FolderItem mParentItem;
    dev_t mDevice = 0; // with mInode: which folder was made
    ino_t mInode = 0;
    QStringList mWritten; // the names of the files written into it
    int mReady = -1;      // where RemoveAllAtOnce finds this folder; -1: nowhere
};

} // namespace platform
