#pragma once

#include <QMutex>
#include <QString>
#include <memory>

class QFileDevice;
struct magic_set;

// The type the desktop's own check gives a file's content: the generic
// opener of a plain desktop asks `file`, and `file` is libmagic. Qt's type
// check reads a file's first 16 KiB only; libmagic looks much further (a
// disc image names itself at 32 KiB), so a file can be one kind to Qt and
// another to the opener. This reads an open file as `file` reads it: from
// its descriptor, as much of it as libmagic's own limit lets it (the first
// 7 MiB, as the system's `file` does). What lies past that limit `file`
// does not see either.
//
// The magic database is loaded once, on first use, and kept for the whole
// run: it is the system's own and does not change while the program runs.
// One reading at a time: libmagic's handle is not to be shared between
// threads.
class FileMagic {
public:
    // libmagic's MIME type name for what the open file holds from its start
    // ("text/plain", "application/zip", ...); empty when it gives none, when
    // the file cannot be read from its start, or when the system has no
    // magic database. The file is left at its start.
    static QString TypeOf(QFileDevice& file);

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
