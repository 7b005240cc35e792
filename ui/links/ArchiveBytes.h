#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>
#include <optional>

// Reading the fixed fields of an archive's records from a file that may be
// cut short or lie about its own sizes: a read gives every byte asked for or
// nothing, and a field is read only from bytes the caller has checked are
// there. Archives store their numbers least significant byte first.
namespace ArchiveBytes {

// The `size` bytes at `offset`; nothing when the file does not hold them all.
inline std::optional<QByteArray> ReadAt(QIODevice& file, qint64 offset, qint64 size)
{
    if (offset < 0 || size < 0 || size > file.size() || offset > file.size() - size || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

inline quint16 U16(const QByteArray& bytes, qsizetype at)
{
    Q_ASSERT(at >= 0 && at + 2 <= bytes.size());
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

inline quint32 U32(const QByteArray& bytes, qsizetype at)
{
    Q_ASSERT(at >= 0 && at + 4 <= bytes.size());
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace ArchiveBytes
