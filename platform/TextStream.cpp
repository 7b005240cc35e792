#include "TextStream.h"

#include "RuntimeException.h"

#include <QFile>
#include <QSaveFile>

namespace platform {

TextInputStream TextInputStream::Open(const FolderItem& file)
{
    if (file.IsNull())
        throw NilObjectException(QStringLiteral("No file to open."));
    // Only a regular file: opening a named pipe would wait for a writer that
    // may never come.
    if (file.Exists() && !file.IsRegularFile())
        throw IOException(QStringLiteral("Cannot open %1: not a regular file").arg(file.NativePath()));
    QFile f(file.NativePath());
    if (!f.open(QIODevice::ReadOnly))
        throw IOException(QStringLiteral("Cannot open %1: %2").arg(file.NativePath(), f.errorString()));
    TextInputStream stream;
    stream.mBytes = f.readAll();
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

void WriteTextFile(const FolderItem& file, const QString& text, Encoding encoding)
{
    if (file.IsNull())
        throw NilObjectException(QStringLiteral("No file to write."));
    QSaveFile f(file.NativePath());
    if (!f.open(QIODevice::WriteOnly))
        throw IOException(QStringLiteral("Cannot create %1: %2").arg(file.NativePath(), f.errorString()));
    const QByteArray bytes = Encode(text, encoding);
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw IOException(QStringLiteral("Cannot write %1: %2").arg(file.NativePath(), f.errorString()));
}

QString ReadTextFile(const FolderItem& file, Encoding encoding)
{
    TextInputStream stream = TextInputStream::Open(file);
    stream.SetEncoding(encoding);
    return stream.ReadAll();
}

} // namespace platform
