// How fast the directory's values decipher, as the program reads them, each
// beside OpenSSL's Blowfish deciphering the same bytes in the same mode: a
// stored value is a run of 8-byte blocks, each enciphered on its own (ECB),
// written as ten printable characters. The program's figure and its floor
// take turns round after round; each is the median of the rounds, with the
// range of the rounds beside it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "AllocationCounter.h"
#include "Stopwatch.h"
#include "support/BlowfishAccess.h"

#include <QRandomGenerator>
#include <cstdio>
#include <openssl/blowfish.h>
#include <vector>

namespace {

volatile quint32 sink;

constexpr int kRounds = 41;
const QByteArray kKey = "benchmark key 16";

QString storedValue(const Blowfish& fish, int storedLength)
{
    // Stored values are whole groups: 10 characters per 8 plain ones; a
    // length that is no multiple of 10 stands for a value read short.
    QString plain = QStringLiteral("Hernández-Müller, Dr. Ana Lucía").repeated(3).left(storedLength * 8 / 10);
    QString estring;
    fish.EncryptString(plain, estring);
    return estring.left(storedLength);
}

// The enciphered blocks a stored value writes as text, in the byte order
// OpenSSL reads them in (each half most significant byte first): the bytes
// the floor deciphers.
QByteArray blocksOf(const Blowfish& fish, const QString& stored)
{
    QByteArray bytes;
    for (qsizetype at = 0; at < stored.size(); at += 10) {
        const QString group = stored.mid(at, 10).leftJustified(10, QLatin1Char(' '));
        for (const quint32 word : {fish.EStringtoLong(group.left(5)), fish.EStringtoLong(group.mid(5))})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(char(word >> shift));
    }
    return bytes;
}

// OpenSSL's plain text of those blocks, padding blanks dropped, as the
// program's DecryptString gives it: the check that both decipher the same.
QString opensslPlain(const BF_KEY& key, const QByteArray& blocks)
{
    QString plain;
    unsigned char out[8];
    for (qsizetype at = 0; at < blocks.size(); at += 8) {
        BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(blocks.constData() + at), out, &key, BF_DECRYPT);
        for (const int i : {3, 2, 1, 0, 7, 6, 5, 4}) // each word's least significant byte is its first character
            plain.append(QChar(char16_t(out[i])));
    }
    while (plain.endsWith(QLatin1Char(' ')))
        plain.chop(1);
    return plain;
}

void printLine(const char* what, const Timings& t, const Timings* floor, const char* target = "")
{
    std::printf("  %-36s", what);
    printMedian(t, 1e9, 7, 1);
    std::printf(" ns");
    if (floor) {
        std::printf("   ratio ");
        printMedian(ratios(t, *floor), 1, 5, 2);
    }
    std::printf("%s\n", target);
}

} // namespace

int main()
{
    Blowfish fish;
    fish.Key(MemoryBlock::FromString(QString::fromLatin1(kKey)));
    BF_KEY reference;
    BF_set_key(&reference, int(kKey.size()), reinterpret_cast<const unsigned char*>(kKey.constData()));

    // 1. Stored values deciphered as the grid, the pages and the search read
    // them: DecryptString into a new text each time. Its floor is OpenSSL
    // deciphering the value's blocks alone (BF_ecb_encrypt, BF_DECRYPT):
    // what the program does beyond it is reading the ten-character groups
    // and writing the plain text.
    std::printf("Stored values: median (range) of %d rounds, ns per value\n", kRounds);
    std::printf("  DecryptString into a new text, beside OpenSSL's ECB decipher of the same blocks\n");
    for (const int length : {10, 20, 30, 60}) {
        const QString stored = storedValue(fish, length);
        const QByteArray blocks = blocksOf(fish, stored);
        QString ours;
        fish.DecryptString(stored, ours);
        if (ours != opensslPlain(reference, blocks)) {
            std::printf("  the floor deciphers other bytes than DecryptString for %d characters\n", length);
            return 1;
        }
        constexpr int calls = 20000;
        const std::vector<Timings> t = inTurns(kRounds, {[&] {
                                                             for (int i = 0; i < calls; ++i) {
                                                                 QString plain; // a new result each time
                                                                 fish.DecryptString(stored, plain);
                                                                 sink = quint32(plain.size());
                                                             }
                                                         },
                                                         [&] {
                                                             unsigned char out[8];
                                                             const auto* in = reinterpret_cast<const unsigned char*>(
                                                                 blocks.constData());
                                                             for (int i = 0; i < calls; ++i)
                                                                 for (qsizetype at = 0; at < blocks.size(); at += 8) {
                                                                     BF_ecb_encrypt(in + at, out, &reference, BF_DECRYPT);
                                                                     sink = out[0];
                                                                 }
                                                         }});
        Timings program, floor;
        for (size_t round = 0; round < t[0].size(); ++round) {
            program.add(t[0].at(round) / calls);
            floor.add(t[1].at(round) / calls);
        }
        allocations::start();
        for (int i = 0; i < 1000; ++i) {
            QString plain;
            fish.DecryptString(stored, plain);
            sink = quint32(plain.size());
        }
        const double allocs = double(allocations::stop()) / 1000.0;
        std::printf("  %2d characters (%lld blocks), %.2f allocations per value\n", length,
                    static_cast<long long>(blocks.size() / 8), allocs);
        printLine("DecryptString", program, &floor);
        printLine("floor: OpenSSL BF_ecb_encrypt", floor, nullptr);
    }

    // 2. The block decipher on its own, the same blocks through both.
    std::printf("\nBlock decipher, same key and blocks, ns per block: median (range) of %d rounds\n", kRounds);
    const std::vector<quint64> blocks = [] {
        std::vector<quint64> b(1 << 16);
        QRandomGenerator random(7);
        for (auto& x : b)
            x = random.generate64();
        return b;
    }();
    {
        quint32 l = quint32(blocks[0] >> 32), r = quint32(blocks[0]);
        BF_LONG d[2] = {static_cast<BF_LONG>(l), static_cast<BF_LONG>(r)};
        BlowfishAccess::DecryptLong(fish, l, r);
        BF_decrypt(d, &reference);
        if (l != quint32(d[0]) || r != quint32(d[1])) {
            std::printf("  DecryptLong and BF_decrypt disagree on a block\n");
            return 1;
        }
    }
    constexpr long passes = 2;
    const double items = double(passes * long(blocks.size()));
    const std::vector<Timings> t = inTurns(kRounds, {[&] {
                                                         for (long p = 0; p < passes; ++p)
                                                             for (quint64 b : blocks) {
                                                                 quint32 l = quint32(b >> 32), r = quint32(b);
                                                                 BlowfishAccess::DecryptLong(fish, l, r);
                                                                 sink = l ^ r;
                                                             }
                                                     },
                                                     [&] {
                                                         for (long p = 0; p < passes; ++p)
                                                             for (quint64 b : blocks) {
                                                                 BF_LONG d[2] = {static_cast<BF_LONG>(b >> 32),
                                                                                 static_cast<BF_LONG>(b)};
                                                                 BF_decrypt(d, &reference);
                                                                 sink = quint32(d[0] ^ d[1]);
                                                             }
                                                     },
                                                     [&] {
                                                         unsigned char out[8];
                                                         for (long p = 0; p < passes; ++p)
                                                             for (const quint64& b : blocks) {
                                                                 BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(&b),
                                                                                out, &reference, BF_DECRYPT);
                                                                 sink = out[0];
                                                             }
                                                     }});
    Timings ours, words, bytes;
    for (size_t round = 0; round < t[0].size(); ++round) {
        ours.add(t[0].at(round) / items);
        words.add(t[1].at(round) / items);
        bytes.add(t[2].at(round) / items);
    }
    // BF_decrypt works on the two 32-bit halves as DecryptLong does: it is
    // the floor. BF_ecb_encrypt also packs and unpacks the bytes.
    printLine("DecryptLong", ours, &words, " (target <= 1.5)");
    printLine("floor: OpenSSL BF_decrypt", words, nullptr);
    printLine("OpenSSL BF_ecb_encrypt, BF_DECRYPT", bytes, nullptr);
    return 0;
}
