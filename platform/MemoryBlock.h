#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A block of bytes that can grow and shrink, read and written as 8-, 32- and
// 64-bit integers and 8-byte reals at any (also unaligned) offset, in the byte
// order chosen by LittleEndian. Every access is bounds-checked.
class MemoryBlock {
public:
    explicit MemoryBlock(qsizetype size = 0);
    static MemoryBlock FromBytes(const QByteArray& bytes);
    // A text whose characters are byte values 0..255 (ISO Latin-1 code points).
    static MemoryBlock FromString(const QString& text);

    qsizetype Size() const { return mData.size(); }
    // Keeps the bytes that still fit; new bytes are 0.
    void SetSize(qsizetype size);

    bool LittleEndian = true;

    quint8 Byte(qsizetype offset) const;
    void SetByte(qsizetype offset, quint8 value);
    quint32 UInt32Value(qsizetype offset) const;
    void SetUInt32Value(qsizetype offset, quint32 value);
    quint64 UInt64Value(qsizetype offset) const;
    void SetUInt64Value(qsizetype offset, quint64 value);
    double DoubleValue(qsizetype offset) const;
    void SetDoubleValue(qsizetype offset, double value);

    // The bytes as a text of code points 0..255, without any text encoding.
    QString StringValue() const;

    const QByteArray& Bytes() const { return mData; }
    // Direct access for the cipher's inner loops; the caller keeps within Size().
    uchar* Data() { return reinterpret_cast<uchar*>(mData.data()); }

private:
    void check(qsizetype offset, qsizetype width) const;

    QByteArray mData;
};
