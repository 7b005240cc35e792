#include "FileMagic.h"

#include <QFileDevice>
#include <QMutexLocker>
#include <magic.h>

void FileMagic::Close::operator()(magic_set* cookie) const
{
    magic_close(cookie);
}

// How much of a file libmagic reads (MAGIC_PARAM_BYTES_MAX) is left as it
// comes: that is what the desktop's `file` reads, 7 MiB with the system's
// libmagic 5.44 (7340032 bytes). A larger limit would have this judge see
// marks the opener never sees, a smaller one miss marks it does.
FileMagic::FileMagic() : mCookie(magic_open(MAGIC_MIME_TYPE | MAGIC_ERROR))
{
    if (mCookie && magic_load(mCookie.get(), nullptr) != 0)
        mCookie.reset();
}

FileMagic::~FileMagic() = default;

FileMagic& FileMagic::instance()
{
    static FileMagic magic;
    return magic;
}

QString FileMagic::TypeOf(QFileDevice& file)
{
    // libmagic reads from wherever the descriptor stands and puts it back
    // there when done. Seeking through the file itself, not the descriptor,
    // keeps the file's own reading, which may have read ahead, in step.
    if (file.handle() < 0 || !file.seek(0))
        return {};
    FileMagic& magic = instance();
    const QMutexLocker lock(&magic.mLock);
    if (!magic.mCookie)
        return {};
    const char* type = magic_descriptor(magic.mCookie.get(), file.handle());
    return type ? QString::fromLatin1(type) : QString();
}
