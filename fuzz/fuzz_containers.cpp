// Arbitrary files through the readers of the containers office documents are
// kept in, as a page's link could hand them any file of the disc. Whatever
// they are given, the readers end, read no byte the file does not hold, and
// give names only as the formats bound them.
#include "ui/links/CompoundFileListing.h"
#include "ui/links/ZipListing.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    check(file.open(QIODevice::ReadOnly));

    if (const std::optional<ZipListing> zip = ZipListing::Read(file)) {
        check(!zip->Names().isEmpty() && zip->Names().size() < 0xFFFF);
        check(zip->MimeType().size() <= 256);
    }
    if (const std::optional<CompoundFileListing> compound = CompoundFileListing::Read(file)) {
        for (const QString& name : compound->RootStreams())
            check(name.size() <= 31);
    }
    return 0;
}
