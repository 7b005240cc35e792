// Arbitrary stored texts through the E-string decoder. Whatever it is given,
// the decoder makes a plain text of codes 0 to 255 without trailing blanks,
// at most 8 characters for every 10 stored ones, that enciphers back into an
// E-string which deciphers to the same plain text.
#include "cipher/Blowfish.h"
#include "engine/DirectoryConventions.h"

#include <cstdint>
#include <cstdlib>

namespace {

Blowfish* fish = nullptr;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fish = new Blowfish;
    fish->Key(MemoryBlock::FromString(directory::convKey(QStringLiteral("Last Name"), QStringLiteral("First Name"))));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Stored texts are read as UTF-8 (characters beyond 255 included) or, by
    // the first byte's choice, one character per byte.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString stored = size > 0 && (data[0] & 1) ? QString::fromLatin1(bytes.mid(1)) : QString::fromUtf8(bytes);

    QString plain = QStringLiteral("left over");
    fish->DecryptString(stored, plain);
    check(plain.size() <= (stored.size() + 9) / 10 * 8);
    check(!plain.endsWith(u' '));
    for (const QChar c : plain)
        check(c.unicode() <= 0xFF);

    QString padded = plain;
    QString again;
    fish->EncryptString(padded, again);
    check(again.size() == (plain.size() + 7) / 8 * 10);
    for (const QChar c : again)
        check(c.unicode() >= 32 && c.unicode() <= 126);
    QString back;
    fish->DecryptString(again, back);
    check(back == plain);
    return 0;
}
