#pragma once

#include <QIODevice>
#include <QStringList>
#include <QUuid>
#include <optional>

// What the root storage of a compound file holds, read from the file's
// directory: the names of its streams and the class the file says it is of.
// Older office documents and installer packages alike are compound files;
// the streams at their root tell which one a file is.
//
// The file may be anyone's: its allocation table may loop, its counts may
// be huge, its directory may point anywhere. Every chain is followed for no
// more steps than the file has sectors, the directory is read to a megabyte
// at most, the root's entries are each visited once, and a file with
// anything amiss gives no listing rather than a guess.
class CompoundFileListing {
public:
    // The listing of the compound file `file` (open for reading, seekable);
    // nothing when it is no sound compound file.
    static std::optional<CompoundFileListing> Read(QIODevice& file);

    // The names of the streams directly in the root storage, in no set
    // order; streams of storages below the root (an embedded object's, say)
    // are not among them.
    const QStringList& RootStreams() const { return mRootStreams; }
    // The class id of the root storage; null when the file names none.
    const QUuid& RootClass() const { return mRootClass; }

private:
    QStringList mRootStreams;
    QUuid mRootClass;
};
