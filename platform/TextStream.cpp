#include "TextStream.h"

#include "FileDescriptor.h"
#include "RuntimeException.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace platform {

TextInputStream TextInputStream::Open(const FolderItem& file)
{
    if (file.IsNull())
        throw NilObjectException(QStringLiteral("No file to open."));
    // Only a regular file: opening a named pipe would wait for a writer that
    // may never come.
    QFile f;
    if (!OpenRegularFile(file.NativePath(), f)) {
        const int error = errno;
        throw IOException(QStringLiteral("Cannot open %1: %2")
                              .arg(file.NativePath(), error ? ErrorText(error) : QStringLiteral("not a regular file")));
    }
    return Read(f);
}

TextInputStream TextInputStream::Read(QFile& opened, qint64 mostBytes)
{
    TextInputStream stream;
    stream.mBytes = mostBytes < 0 ? opened.readAll() : opened.read(mostBytes);
    stream.mText = Decode(stream.mBytes, Encoding::UTF8);
    return stream;
}

void TextInputStream::SetEncoding(Encoding encoding)
{
    mText = Decode(mBytes, encoding);
    mPosition = 0;
}

QString TextInputStream::ReadLine()
{
    const qsizetype start = mPosition;
    qsizetype end = start;
    while (end < mText.size() && mText[end] != u'\r' && mText[end] != u'\n')
        ++end;
    mPosition = end;
    if (mPosition < mText.size()) {
        if (mText[mPosition] == u'\r' && mPosition + 1 < mText.size() && mText[mPosition + 1] == u'\n')
            ++mPosition;
        ++mPosition;
    }
    return mText.mid(start, end - start);
}

QString TextInputStream::ReadAll()
{
    const QString rest = mText.mid(mPosition);
    mPosition = mText.size();
    return rest;
}

namespace {

IOException writeFailure(const FolderItem& file, const char* what, int error)
{
    return IOException(QStringLiteral("Cannot %1 %2: %3")
                           .arg(QLatin1String(what), file.NativePath(), ErrorText(error)));
}

} // namespace

void WriteTextFile(const FolderItem& file, const QString& text, Encoding encoding)
{
    if (file.IsNull())
        throw NilObjectException(QStringLiteral("No file to write."));
    // The text goes into a new file of its own beside the name, made
    // exclusively (never through a link someone left), and is then renamed
    // into place: a rename replaces whatever stands under the name, a link
    // included, and never touches what a link points at.
    QByteArray temporary = file.Parent().NativePath().toLocal8Bit() + "/." + file.Name().toLocal8Bit() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw writeFailure(file, "create", errno);
    int error = WriteAll(fd, Encode(text, encoding));
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), file.NativePath().toLocal8Bit().constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        throw writeFailure(file, "write", error);
    }
}

QString ReadTextFile(const FolderItem& file, Encoding encoding)
{
    TextInputStream stream = TextInputStream::Open(file);
    stream.SetEncoding(encoding);
    return stream.ReadAll();
}

} // namespace platform
