#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <optional>

// The entries of a zip archive, read from its central directory: the list
// every program that opens such a file goes by, the Java runtime included.
//
// The file may be anyone's, shaped to look like one thing to one reader and
// another to the next, so only a plain archive is read: one that begins with
// its first entry, whose directory ends where its end record begins, that
// end record being the last in the file and reaching its end exactly, every
// entry of the directory found with its own name where the directory says.
// A split archive, the large-archive extension (no document needs it), a
// directory of more than a few megabytes, or anything else amiss gives no
// listing rather than a guess.
class ZipListing {
public:
    // The listing of the archive `file` (open for reading, seekable); nothing
    // when it is no plain zip archive.
    static std::optional<ZipListing> Read(QIODevice& file);

    // The entries' names as stored, in the directory's order.
    const QList<QByteArray>& Names() const { return mNames; }
    // What the archive's first entry holds when it is named "mimetype" and
    // stored as it is, the way packaged formats such as OpenDocument name
    // their own type, read where its local header says; empty otherwise.
    const QByteArray& MimeType() const { return mMimeType; }

private:
    QList<QByteArray> mNames;
    QByteArray mMimeType;
};
