#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <memory>

struct magic_set;

// The type the desktop's own check gives a file's content: the generic
// opener of a plain desktop asks `file`, and `file` is libmagic. Qt's type
// check reads a file's first 16 KiB only; libmagic looks much further (a
// disc image names itself at 32 KiB), so a file can be one kind to Qt and
// another to the opener. This reads the whole file as libmagic does.
//
// The magic database is loaded once, on first use, and kept for the whole
// run: it is the system's own and does not change while the program runs.
// One reading at a time: libmagic's handle is not to be shared between
// threads.
class FileMagic {
public:
    // The largest file read in full. A document on the disc is a few
    // megabytes at most; a larger file is not judged, and so never goes.
    static constexpr qint64 kLargestFile = 64 * 1024 * 1024;

    // libmagic's MIME type name for the bytes ("text/plain",
    // "application/zip", ...); empty when it gives none, when the bytes are
    // more than kLargestFile, or when the system has no magic database.
    static QString TypeOf(const QByteArray& bytes);

    FileMagic(const FileMagic&) = delete;
    FileMagic& operator=(const FileMagic&) = delete;
    ~FileMagic();

private:
    FileMagic();
    static FileMagic& instance();

    struct Close {
        void operator()(magic_set* cookie) const;
    };
    std::unique_ptr<magic_set, Close> mCookie; // null when the database could not be loaded
    QMutex mLock;
};
