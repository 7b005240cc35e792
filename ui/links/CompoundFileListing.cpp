#include "CompoundFileListing.h"

#include "ArchiveBytes.h"

#include <algorithm>

using ArchiveBytes::ReadAt;
using ArchiveBytes::U16;
using ArchiveBytes::U32;

namespace {

constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr qint64 kHeaderSize = 512;
constexpr quint16 kLittleEndian = 0xFFFE;
// The header lists the first sectors of the allocation table itself.
constexpr qint64 kHeaderTableSlots = 109;
constexpr qint64 kHeaderTableAt = 76;
constexpr quint32 kLastSector = 0xFFFFFFFA;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr qint64 kEntrySize = 128;
constexpr char kStorage = 1;
constexpr char kStream = 2;
constexpr char kRoot = 5;
// An office document's directory names a few dozen entries, a few kilobytes;
// a megabyte holds 8192 of them.
constexpr qint64 kLargestDirectory = 1024 * 1024;

// The whole sectors of a compound file after its header, and the allocation
// table that chains them.
class Sectors {
public:
    Sectors(QIODevice& file, int shift) : mFile(file), mSize(qint64(1) << shift), mCount(file.size() / mSize - 1) {}

    qint64 Size() const { return mSize; }
    qint64 Count() const { return mCount; }
    bool Holds(quint32 sector) const { return sector <= kLastSector && sector < mCount; }
    std::optional<QByteArray> Read(quint32 sector) const
    {
        return Holds(sector) ? ReadAt(mFile, (qint64(sector) + 1) * mSize, mSize) : std::nullopt;
    }

    // Finds the sectors of the allocation table: the first ones listed in the
    // header, the others in a chain of sectors of their own, each ending with
    // the number of the next.
    bool FindTable(const QByteArray& header)
    {
        const quint32 tableSectors = U32(header, 44);
        if (tableSectors == 0 || tableSectors > mCount)
            return false;
        const auto add = [&](quint32 sector) {
            mTable << sector;
            return Holds(sector);
        };
        for (qint64 slot = 0; slot < std::min<qint64>(tableSectors, kHeaderTableSlots); ++slot)
            if (!add(U32(header, kHeaderTableAt + 4 * slot)))
                return false;
        const qint64 slotsPerList = mSize / 4 - 1;
        const quint32 listSectors = U32(header, 72);
        quint32 list = U32(header, 68);
        for (quint32 read = 0; mTable.size() < tableSectors; ++read) {
            const std::optional<QByteArray> listed = read < listSectors ? Read(list) : std::nullopt;
            if (!listed)
                return false;
            for (qint64 slot = 0; slot < slotsPerList && mTable.size() < tableSectors; ++slot)
                if (!add(U32(*listed, 4 * slot)))
                    return false;
            list = U32(*listed, 4 * slotsPerList);
        }
        return true;
    }

    // The sector after `sector` in its chain.
    std::optional<quint32> Next(quint32 sector) const
    {
        const qint64 perSector = mSize / 4;
        const qint64 tableSector = sector / perSector;
        if (tableSector >= mTable.size())
            return std::nullopt;
        const std::optional<QByteArray> entry
            = ReadAt(mFile, (qint64(mTable[tableSector]) + 1) * mSize + 4 * (sector % perSector), 4);
        return entry ? std::optional<quint32>(U32(*entry, 0)) : std::nullopt;
    }

private:
    QIODevice& mFile;
    const qint64 mSize;
    const qint64 mCount;
    QList<quint32> mTable; // the sectors of the allocation table, in order
};

// The directory stream, followed along its chain for no more sectors than
// the file has or a megabyte holds.
std::optional<QByteArray> readDirectory(const Sectors& sectors, quint32 first)
{
    const qint64 longest = std::min(sectors.Count(), kLargestDirectory / sectors.Size());
    QByteArray directory;
    for (quint32 sector = first; sector != kEndOfChain;) {
        const std::optional<QByteArray> bytes = directory.size() / sectors.Size() < longest ? sectors.Read(sector) : std::nullopt;
        const std::optional<quint32> next = bytes ? sectors.Next(sector) : std::nullopt;
        if (!next)
            return std::nullopt;
        directory += *bytes;
        sector = *next;
    }
    return directory;
}

// The name of the directory entry at `entry`: UTF-16 characters, their
// length in bytes counting the closing NUL.
std::optional<QString> entryName(const QByteArray& directory, qsizetype entry)
{
    const quint16 length = U16(directory, entry + 64);
    if (length < 2 || length > 64 || length % 2 != 0)
        return std::nullopt;
    QString name;
    for (qsizetype at = 0; at + 2 < length; at += 2)
        name += QChar(U16(directory, entry + at));
    return name;
}

QUuid classAt(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype offset) { return uchar(bytes.at(at + offset)); };
    return QUuid(U32(bytes, at), U16(bytes, at + 4), U16(bytes, at + 6), byte(8), byte(9), byte(10), byte(11), byte(12),
                 byte(13), byte(14), byte(15));
}

} // namespace

std::optional<CompoundFileListing> CompoundFileListing::Read(QIODevice& file)
{
    const std::optional<QByteArray> header = ReadAt(file, 0, kHeaderSize);
    if (!header || !header->startsWith(QByteArrayView(kSignature, sizeof kSignature - 1))
        || U16(*header, 28) != kLittleEndian)
        return std::nullopt;
    // Version 3 files have sectors of 512 bytes, version 4 files of 4096.
    const quint16 version = U16(*header, 26);
    const quint16 shift = U16(*header, 30);
    if (!(version == 3 && shift == 9) && !(version == 4 && shift == 12))
        return std::nullopt;
    Sectors sectors(file, shift);
    if (sectors.Count() <= 0 || !sectors.FindTable(*header))
        return std::nullopt;
    const std::optional<QByteArray> directory = readDirectory(sectors, U32(*header, 48));
    const qint64 entries = directory ? directory->size() / kEntrySize : 0;
    if (entries == 0 || directory->at(66) != kRoot)
        return std::nullopt;

    CompoundFileListing listing;
    listing.mRootClass = classAt(*directory, 80);
    // The root's entries form a tree through their left and right siblings,
    // under the root's child. Each entry is met once: one met again, or an
    // entry that is neither a storage nor a stream, is a broken tree.
    QList<bool> met(entries, false);
    QList<quint32> pending{U32(*directory, 76)};
    while (!pending.isEmpty()) {
        const quint32 id = pending.takeLast();
        if (id == kNoEntry)
            continue;
        if (id >= entries || met[id])
            return std::nullopt;
        met[id] = true;
        const qsizetype entry = qsizetype(id) * kEntrySize;
        const char type = directory->at(entry + 66);
        if (type != kStorage && type != kStream)
            return std::nullopt;
        if (type == kStream) {
            const std::optional<QString> name = entryName(*directory, entry);
            if (!name)
                return std::nullopt;
            listing.mRootStreams << *name;
        }
        pending << U32(*directory, entry + 68) << U32(*directory, entry + 72);
    }
    return listing;
}
