/*
 * Builds small archive files in memory for tests: a zip whose entries are stored uncompressed with
 * their CRC-32, and a version-3 compound file with 512-byte sectors whose root lists the given
 * streams and storages. Every number is written little-endian through put. The compound file
 * places stream data from sector 0, then its directory, then its allocation table and, once that
 * table outgrows the header's 109 slots, the sectors that list the rest. The table chains each run
 * of sectors and marks its own sectors by kind.
 */
#include "ArchiveFixtures.h"

#include <QtEndian>
#include <algorithm>

namespace {

// The width comes from the template argument, not the value: put<quint16>(out, 10) appends exactly
// two bytes.
template <typename Number>
void put(QByteArray& out, Number value)
{
    char bytes[sizeof(Number)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(Number));
}

quint32 crc32(const QByteArray& bytes)
{
    // Bitwise CRC-32 in reflected form: 0u - (crc & 1) is all ones when the low bit is set and
    // zero otherwise, so the polynomial is XORed in only then; the final inversion completes the
    // value.
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

constexpr qint64 kSector = 512;
// Table entries are four bytes, so one 512-byte sector holds 128 of them.
constexpr quint32 kPerTableSector = kSector / 4;
constexpr quint32 kHeaderTableSlots = 109;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kTableListSector = 0xFFFFFFFC;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr qsizetype kSmallestStream = 4096;

quint32 sectorsFor(qint64 bytes)
{
    // Rounds up: 4097 bytes need 9 sectors, 0 bytes none.
    return quint32((bytes + kSector - 1) / kSector);
}

// A directory entry; an unused one when `type` is 0.
QByteArray directoryEntry(const QString& name, char type, quint32 right, quint32 child, const QUuid& storageClass,
                          quint32 start, quint64 size)
{
    // An entry is 128 bytes, four to a sector: a 64-byte name, its byte length, type, colour,
    // left, right and child links, a 16-byte class, 20 zero bytes, start sector and size. A name
    // must stay within 31 UTF-16 units so that the terminator fits.
    QByteArray entry;
    for (const QChar c : name)
        put<quint16>(entry, c.unicode());
    entry.append(64 - entry.size(), '\0');
    // A used entry counts the terminator: a name of 10 units gives 22; an unused entry records 0.
    put<quint16>(entry, type ? quint16((name.size() + 1) * 2) : 0);
    entry += type;
    entry += char(1); // black
    // No entry gets a left sibling: the root's entries form a chain of right siblings.
    put<quint32>(entry, kNoEntry);
    put<quint32>(entry, right);
    put<quint32>(entry, child);
    put<quint32>(entry, storageClass.data1);
    put<quint16>(entry, storageClass.data2);
    put<quint16>(entry, storageClass.data3);
    entry.append(reinterpret_cast<const char*>(storageClass.data4), 8);
    entry.append(4 + 16, '\0'); // state bits, times
    put<quint32>(entry, start);
    put<quint64>(entry, size);
    return entry;
}

} // namespace

QByteArray zipArchive(const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    QByteArray file, directory;
    for (const auto& entry : entries) {
        const QByteArray& name = entry.first;
        const QByteArray& content = entry.second;
        const quint32 offset = quint32(file.size());
        // Fields the local header and the central record share, in the same order; method 0 keeps
        // the content as it is, so both sizes are its length.
        const auto common = [&](QByteArray& out) {
            put<quint16>(out, 10);   // version needed
            put<quint16>(out, 0);    // flags
            put<quint16>(out, 0);    // stored
            put<quint16>(out, 0);    // time
            put<quint16>(out, 0x21); // date: 1 January 1980
            put<quint32>(out, crc32(content));
            put<quint32>(out, quint32(content.size()));
            put<quint32>(out, quint32(content.size()));
            put<quint16>(out, quint16(name.size()));
        };
        // Each entry's local header, a zero extra-field length, then the name and the bytes.
        put<quint32>(file, 0x04034b50);
        common(file);
        put<quint16>(file, 0); // extra field
        file += name + content;
        // The central record for the same entry points back at its local header through offset.
        put<quint32>(directory, 0x02014b50);
        put<quint16>(directory, 20); // made by
        common(directory);
        for (int field = 0; field < 4; ++field) // extra field, comment, disk, internal attributes
            put<quint16>(directory, 0);
        put<quint32>(directory, 0); // external attributes
        put<quint32>(directory, offset);
        directory += name;
    }
    // The central directory follows the last entry; the end record gives both disk numbers as 0,
    // the entry count twice, the directory's size and offset, and no comment.
    const quint32 directoryOffset = quint32(file.size());
    file += directory;
    put<quint32>(file, 0x06054b50);
    put<quint16>(file, 0);
    put<quint16>(file, 0);
    put<quint16>(file, quint16(entries.size()));
    put<quint16>(file, quint16(entries.size()));
    put<quint32>(file, quint32(directory.size()));
    put<quint32>(file, directoryOffset);
    put<quint16>(file, 0);
    return file;
}

QByteArray compoundFile(const QList<std::pair<QString, QByteArray>>& streams, const QUuid& rootClass, const QStringList& storages)
{
    // The root's entries in the order the format sorts them, shorter names
    // first, each the right sibling of the one before. A storage has no
    // content; it is told by its type.
    struct Entry {
        QString name;
        QByteArray content;
        char type;
    };
    QList<Entry> sorted;
    for (const auto& [name, content] : streams)
        sorted << Entry{name, content, 2};
    for (const QString& name : storages)
        sorted << Entry{name, {}, 1};
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name.toUpper() < b.name.toUpper();
    });
    QList<quint32> starts;
    quint32 dataSectors = 0;
    for (Entry& entry : sorted) {
        // Streams below the cutoff the header states are padded up to it, since no small-stream
        // table is written; the directory then records the padded size. Storages take no sectors,
        // so their start is the running count unchanged.
        if (entry.type == 2 && entry.content.size() < kSmallestStream)
            entry.content.append(kSmallestStream - entry.content.size(), '\0');
        starts << dataSectors;
        dataSectors += sectorsFor(entry.content.size());
    }
    // The root takes one 128-byte slot and each entry another: three entries need 512 bytes, one
    // sector.
    const quint32 directorySectors = sectorsFor((sorted.size() + 1) * 128);
    quint32 tableSectors = 1, listSectors = 0;
    // Grows the table until it covers every sector, its own sectors and the list sectors included;
    // each list sector names 127 table sectors beyond the header's 109. One 4096-byte stream gives
    // 8 data sectors and 1 directory sector, and one table sector with no list covers 128, at
    // least 10, so the loop stops.
    for (;;) {
        const quint32 listed = tableSectors > kHeaderTableSlots ? tableSectors - kHeaderTableSlots : 0;
        listSectors = (listed + kPerTableSector - 2) / (kPerTableSector - 1);
        if (tableSectors * kPerTableSector >= dataSectors + directorySectors + tableSectors + listSectors)
            break;
        ++tableSectors;
    }
    const quint32 directoryStart = dataSectors;
    const quint32 tableStart = directoryStart + directorySectors;
    const quint32 listStart = tableStart + tableSectors;

    // Entries past the last used sector stay free.
    QList<quint32> table(tableSectors * kPerTableSector, kFree);
    // Links each sector of a run to the next and the last to end of chain; a run of 0 sectors
    // writes nothing.
    const auto chain = [&](quint32 start, quint32 count) {
        for (quint32 sector = start; sector < start + count; ++sector)
            table[sector] = sector + 1 < start + count ? sector + 1 : kEndOfChain;
    };
    for (qsizetype i = 0; i < sorted.size(); ++i)
        chain(starts[i], sectorsFor(sorted[i].content.size()));
    chain(directoryStart, directorySectors);
    // Table and list sectors are marked by kind, not chained.
    std::fill(table.begin() + tableStart, table.begin() + listStart, kFatSector);
    std::fill(table.begin() + listStart, table.begin() + listStart + listSectors, kTableListSector);

    QByteArray file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file.append(16, '\0'); // class
    put<quint16>(file, 0x3E);
    put<quint16>(file, 3);
    put<quint16>(file, 0xFFFE);
    put<quint16>(file, 9);
    put<quint16>(file, 6);
    file.append(6, '\0');
    put<quint32>(file, 0); // directory sectors: none counted in version 3
    // The header then gives the table sector count, the directory's first sector, the small-stream
    // cutoff, and the first list sector with the list count.
    put<quint32>(file, tableSectors);
    put<quint32>(file, directoryStart);
    put<quint32>(file, 0);
    put<quint32>(file, kSmallestStream);
    put<quint32>(file, kEndOfChain); // no small-stream table
    put<quint32>(file, 0);
    put<quint32>(file, listSectors ? listStart : kEndOfChain);
    put<quint32>(file, listSectors);
    // The header holds the first 109 table sector numbers; slots past the last table sector are
    // free.
    for (quint32 slot = 0; slot < kHeaderTableSlots; ++slot)
        put<quint32>(file, slot < tableSectors ? tableStart + slot : kFree);

    // Each content is padded to whole sectors, in the order its start was counted.
    for (const Entry& entry : sorted)
        file += entry.content + QByteArray(sectorsFor(entry.content.size()) * kSector - entry.content.size(), '\0');
    // Directory index 0 is the root, so sorted[i] sits at i + 1 with its right sibling at i + 2;
    // the root's child is the first of them.
    const quint32 firstStream = sorted.isEmpty() ? kNoEntry : 1;
    // The root has no stream of its own, so it has no start sector and size 0.
    file += directoryEntry(QStringLiteral("Root Entry"), 5, kNoEntry, firstStream, rootClass, kEndOfChain, 0);
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const quint32 right = i + 1 < sorted.size() ? quint32(i + 2) : kNoEntry;
        const Entry& entry = sorted[i];
        const quint32 start = entry.type == 2 ? starts[i] : 0;
        file += directoryEntry(entry.name, entry.type, right, kNoEntry, {}, start, entry.content.size());
    }
    // Fills the directory's last sector with unused entries, four per sector.
    for (qsizetype unused = sorted.size() + 1; unused < directorySectors * 4; ++unused)
        file += directoryEntry({}, 0, kNoEntry, kNoEntry, {}, 0, 0);
    for (const quint32 next : table)
        put<quint32>(file, next);
    // Each list sector carries 127 table sector numbers from the 110th on, and ends with the next
    // list sector or end of chain.
    for (quint32 list = 0; list < listSectors; ++list) {
        for (quint32 slot = 0; slot < kPerTableSector - 1; ++slot) {
            const quint32 tableSector = kHeaderTableSlots + list * (kPerTableSector - 1) + slot;
            put<quint32>(file, tableSector < tableSectors ? tableStart + tableSector : kFree);
        }
        put<quint32>(file, list + 1 < listSectors ? listStart + list + 1 : kEndOfChain);
    }
    return file;
}
