#include "ZipListing.h"

#include "ArchiveBytes.h"

#include <algorithm>

using ArchiveBytes::ReadAt;
using ArchiveBytes::U16;
using ArchiveBytes::U32;

namespace {

constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kLargeEndLocatorSignature = 0x07064b50;
constexpr quint32 kDirectorySignature = 0x02014b50;
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr qint64 kEndSize = 22;
constexpr qint64 kLargeEndLocatorSize = 20;
constexpr qint64 kDirectoryEntrySize = 46;
constexpr qint64 kLocalHeaderSize = 30;
constexpr qint64 kLongestComment = 0xFFFF;
// The values that say "see the large-archive extension".
constexpr quint16 kLargeCount = 0xFFFF;
constexpr quint32 kLargeValue = 0xFFFFFFFF;
// An office document's directory takes a few kilobytes; one of megabytes is
// no document's, and is not read.
constexpr qint64 kLargestDirectory = 8 * 1024 * 1024;
// A type's name is short; anything longer names none.
constexpr qint64 kLongestMimeType = 256;
constexpr quint16 kStored = 0;

} // namespace

std::optional<ZipListing> ZipListing::Read(QIODevice& file)
{
    const qint64 size = file.size();
    if (size < kEndSize)
        return std::nullopt;
    // The end record is the last of its kind, and its comment, the only thing
    // after it, reaches exactly to the end of the file: another end record
    // inside the comment, or bytes after it, could lead a reader that looks
    // otherwise to another directory.
    const qint64 tailStart = std::max<qint64>(0, size - kEndSize - kLongestComment);
    const std::optional<QByteArray> tail = ReadAt(file, tailStart, size - tailStart);
    if (!tail)
        return std::nullopt;
    qsizetype at = tail->size() - kEndSize;
    while (at >= 0 && U32(*tail, at) != kEndSignature)
        --at;
    if (at < 0 || at + kEndSize + U16(*tail, at + 20) != tail->size())
        return std::nullopt;
    const qint64 end = tailStart + at;
    const quint16 disk = U16(*tail, at + 4);
    const quint16 directoryDisk = U16(*tail, at + 6);
    const quint16 entriesHere = U16(*tail, at + 8);
    const quint16 entries = U16(*tail, at + 10);
    const quint32 directorySize = U32(*tail, at + 12);
    const quint32 directoryOffset = U32(*tail, at + 16);
    if (disk != 0 || directoryDisk != 0 || entriesHere != entries || entries == 0 || entries == kLargeCount
        || directorySize == kLargeValue || directoryOffset == kLargeValue)
        return std::nullopt;
    // A reader that knows the large-archive extension takes its own end
    // record, which may name another directory.
    if (end >= kLargeEndLocatorSize) {
        const std::optional<QByteArray> locator = ReadAt(file, end - kLargeEndLocatorSize, 4);
        if (!locator || U32(*locator, 0) == kLargeEndLocatorSignature)
            return std::nullopt;
    }
    // Nothing between the directory and the end record: a reader that finds
    // the directory by its size before the end record, not by its offset,
    // finds the same one.
    if (qint64(directoryOffset) + directorySize != end || directorySize > kLargestDirectory)
        return std::nullopt;
    const std::optional<QByteArray> directory = ReadAt(file, directoryOffset, directorySize);
    if (!directory)
        return std::nullopt;

    ZipListing listing;
    bool beginsWithAnEntry = false;
    qsizetype entry = 0;
    for (int index = 0; index < entries; ++index) {
        if (entry + kDirectoryEntrySize > directory->size() || U32(*directory, entry) != kDirectorySignature)
            return std::nullopt;
        const quint16 method = U16(*directory, entry + 10);
        const quint32 storedSize = U32(*directory, entry + 20);
        const quint32 fullSize = U32(*directory, entry + 24);
        const quint16 nameLength = U16(*directory, entry + 28);
        const quint16 extraLength = U16(*directory, entry + 30);
        const quint16 commentLength = U16(*directory, entry + 32);
        const qsizetype next = entry + kDirectoryEntrySize + nameLength + extraLength + commentLength;
        const quint16 startDisk = U16(*directory, entry + 34);
        const quint32 local = U32(*directory, entry + 42);
        if (next > directory->size() || startDisk != 0 || storedSize == kLargeValue || fullSize == kLargeValue
            || local == kLargeValue)
            return std::nullopt;
        const QByteArray name = directory->mid(entry + kDirectoryEntrySize, nameLength);

        // The entry's local header, where readers that walk the file from its
        // start take their names from, says the same name, of the same
        // length: a longer one would begin alike and still be another name.
        if (qint64(local) + kLocalHeaderSize + nameLength > directoryOffset)
            return std::nullopt;
        const std::optional<QByteArray> header = ReadAt(file, local, kLocalHeaderSize + nameLength);
        if (!header || U32(*header, 0) != kLocalSignature || U16(*header, 26) != nameLength
            || header->mid(kLocalHeaderSize) != name)
            return std::nullopt;
        beginsWithAnEntry = beginsWithAnEntry || local == 0;

        if (index == 0 && local == 0 && name == "mimetype" && method == kStored && U16(*header, 8) == kStored
            && storedSize == fullSize && storedSize <= kLongestMimeType) {
            const qint64 data = kLocalHeaderSize + nameLength + U16(*header, 28);
            if (data + storedSize > directoryOffset)
                return std::nullopt;
            const std::optional<QByteArray> type = ReadAt(file, data, storedSize);
            if (!type)
                return std::nullopt;
            listing.mMimeType = *type;
        }
        listing.mNames << name;
        entry = next;
    }
    // The directory holds its entries and nothing more, and the file begins
    // with the first of them, not with something else that a reader going by
    // the file's first bytes would take it for.
    if (entry != directory->size() || !beginsWithAnEntry)
        return std::nullopt;
    return listing;
}
