// How fast the directory's values decipher, and how the block function
// compares with OpenSSL's like-for-like block function on the same blocks.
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

QString storedValue(const Blowfish& fish, int storedLength)
{
    // Stored values are whole groups: 10 characters per 8 plain ones; a
    // length that is no multiple of 10 stands for a value read short.
    QString plain = QStringLiteral("Hernández-Müller, Dr. Ana Lucía").repeated(3).left(storedLength * 8 / 10);
    QString estring;
    fish.EncryptString(plain, estring);
    return estring.left(storedLength);
}

} // namespace

int main()
{
    Blowfish fish;
    fish.Key(MemoryBlock::FromString(QStringLiteral("benchmark key 16")));

    std::printf("DecryptString of stored values\n");
    std::printf("%8s %14s %22s\n", "stored", "ns per value", "allocations per value");
    for (int length : {10, 20, 30, 60}) {
        const QString stored = storedValue(fish, length);
        const int calls = 200000;
        const double perValue = bestPerItem(calls, [&] {
            QString plain;
            for (int i = 0; i < calls; ++i) {
                fish.DecryptString(stored, plain);
                sink = plain.size();
            }
        });
        allocations::start();
        for (int i = 0; i < 1000; ++i) {
            QString plain; // a new result each time
            fish.DecryptString(stored, plain);
            sink = plain.size();
        }
        const double allocs = double(allocations::stop()) / 1000.0;
        std::printf("%8d %14.1f %22.2f\n", length, perValue * 1e9, allocs);
    }

    std::printf("\nBlock encipherment, %s\n", "same key and blocks");
    const std::vector<quint64> blocks = [] {
        std::vector<quint64> b(1 << 16);
        QRandomGenerator random(7);
        for (auto& x : b)
            x = random.generate64();
        return b;
    }();
    BF_KEY reference;
    const QByteArray key = "benchmark key 16";
    BF_set_key(&reference, int(key.size()), reinterpret_cast<const unsigned char*>(key.constData()));

    const long rounds = 40;
    const long items = rounds * long(blocks.size());
    const double ours = bestPerItem(items, [&] {
        for (long r = 0; r < rounds; ++r)
            for (quint64 b : blocks) {
                quint32 l = quint32(b >> 32), rr = quint32(b);
                BlowfishAccess::EncryptLong(fish, l, rr);
                sink = l ^ rr;
            }
    });
    const double theirs = bestPerItem(items, [&] {
        unsigned char out[8];
        for (long r = 0; r < rounds; ++r)
            for (const quint64& b : blocks) {
                BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(&b), out, &reference, BF_ENCRYPT);
                sink = out[0];
            }
    });
    const double theirsWords = bestPerItem(items, [&] {
        for (long r = 0; r < rounds; ++r)
            for (quint64 b : blocks) {
                BF_LONG d[2] = {static_cast<BF_LONG>(b >> 32), static_cast<BF_LONG>(b)};
                BF_encrypt(d, &reference);
                sink = quint32(d[0] ^ d[1]);
            }
    });
    // BF_encrypt works on the two 32-bit halves as EncryptLong does: it is
    // the floor. BF_ecb_encrypt also packs and unpacks the bytes.
    std::printf("  EncryptLong              %7.2f ns per block\n", ours * 1e9);
    std::printf("  floor: OpenSSL BF_encrypt %6.2f ns per block   ratio %.2f (target <= 1.5)\n", theirsWords * 1e9,
                ours / theirsWords);
    std::printf("  OpenSSL BF_ecb_encrypt   %7.2f ns per block   ratio %.2f\n", theirs * 1e9, ours / theirs);
    return 0;
}
