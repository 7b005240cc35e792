#include "FileMagic.h"

#include <QMutexLocker>
#include <magic.h>

void FileMagic::Close::operator()(magic_set* cookie) const
{
    magic_close(cookie);
}

FileMagic::FileMagic() : mCookie(magic_open(MAGIC_MIME_TYPE | MAGIC_ERROR))
{
    // Given the bytes, libmagic matches its patterns against all of them;
    // its limit of what it reads of a file (7 MiB unless told otherwise) is
    // raised to the largest file judged all the same, so that no version of
    // it that applies the limit to the bytes it is given reads less than the
    // whole file. The bytes it scans to tell text from binary stay as many
    // as the desktop's own `file` scans.
    const size_t bytesMax = kLargestFile;
    if (mCookie
        && (magic_load(mCookie.get(), nullptr) != 0 || magic_setparam(mCookie.get(), MAGIC_PARAM_BYTES_MAX, &bytesMax) != 0))
        mCookie.reset();
}

FileMagic::~FileMagic() = default;

FileMagic& FileMagic::instance()
{
    static FileMagic magic;
    return magic;
}

QString FileMagic::TypeOf(const QByteArray& bytes)
{
    if (bytes.size() > kLargestFile)
        return {};
    FileMagic& magic = instance();
    const QMutexLocker lock(&magic.mLock);
    if (!magic.mCookie)
        return {};
    const char* type = magic_buffer(magic.mCookie.get(), bytes.constData(), size_t(bytes.size()));
    return type ? QString::fromLatin1(type) : QString();
}
