/*
 * Keeps the block's bytes in a QByteArray and sends every typed access through check, which throws
 * OutOfBoundsException before any byte is touched. Integers go through Qt's endian helpers in the
 * order the public LittleEndian flag picks at each call, and doubles travel as their 64-bit
 * pattern along the same path.
 */
#include "MemoryBlock.h"

#include "RuntimeException.h"
#include "Strings.h"

#include <QtEndian>
#include <cstring>

MemoryBlock::MemoryBlock(qsizetype size)
    : mData(size < 0 ? 0 : size, '\0')
{
}

MemoryBlock MemoryBlock::FromBytes(const QByteArray& bytes)
{
    MemoryBlock block;
    block.mData = bytes;
    return block;
}

MemoryBlock MemoryBlock::FromString(const QString& text)
{
    // A character above 255 becomes '?'.
    return FromBytes(text.toLatin1());
}

void MemoryBlock::SetSize(qsizetype size)
{
    const qsizetype old = mData.size();
    mData.resize(size < 0 ? 0 : size);
    // The grown tail is zeroed here, since resize leaves new bytes unset; shrinking just drops the
    // end.
    if (mData.size() > old)
        std::memset(mData.data() + old, 0, size_t(mData.size() - old));
}

void MemoryBlock::check(qsizetype offset, qsizetype width) const
{
    // Ordered so no sum can overflow: width is checked against the size first, then offset against
    // size minus width; size 10 and width 4 allow offsets 0 to 6.
    if (offset < 0 || width > mData.size() || offset > mData.size() - width)
        throw OutOfBoundsException(QStringLiteral("Offset %1 lies outside the block.").arg(offset));
}

quint8 MemoryBlock::Byte(qsizetype offset) const
{
    check(offset, 1);
    return quint8(mData[offset]);
}

void MemoryBlock::SetByte(qsizetype offset, quint8 value)
{
    check(offset, 1);
    mData[offset] = char(value);
}

quint32 MemoryBlock::UInt32Value(qsizetype offset) const
{
    check(offset, 4);
    const auto* p = mData.constData() + offset;
    return LittleEndian ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
}

void MemoryBlock::SetUInt32Value(qsizetype offset, quint32 value)
{
    check(offset, 4);
    auto* p = mData.data() + offset;
    LittleEndian ? qToLittleEndian(value, p) : qToBigEndian(value, p);
}

quint64 MemoryBlock::UInt64Value(qsizetype offset) const
{
    check(offset, 8);
    const auto* p = mData.constData() + offset;
    return LittleEndian ? qFromLittleEndian<quint64>(p) : qFromBigEndian<quint64>(p);
}

void MemoryBlock::SetUInt64Value(qsizetype offset, quint64 value)
{
    check(offset, 8);
    auto* p = mData.data() + offset;
    LittleEndian ? qToLittleEndian(value, p) : qToBigEndian(value, p);
}

double MemoryBlock::DoubleValue(qsizetype offset) const
{
    const quint64 bits = UInt64Value(offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void MemoryBlock::SetDoubleValue(qsizetype offset, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    SetUInt64Value(offset, bits);
}

QString MemoryBlock::StringValue() const
{
    return platform::FromBytes(mData);
}
