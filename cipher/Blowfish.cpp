/*
 * Keys the cipher and enciphers or deciphers single 64-bit blocks for the other Blowfish code. The
 * constructor sets up the shared tables, allocates the two 8-byte IV blocks and seeds the random
 * IV. P and S stay zero until Key runs, so Key must come before EncryptLong or DecryptLong.
 */
#include "Blowfish.h"

#include "BlowfishHelper.h"
#include "platform/RuntimeException.h"

#include <cstring>
#include <new>

MemoryBlock Blowfish::newBlock(qsizetype size)
{
    try {
        MemoryBlock block(size);
        block.LittleEndian = false;
        return block;
    } catch (const std::bad_alloc&) {
        // Allocation failure reaches callers as the program's own exception, not as
        // std::bad_alloc.
        throw RuntimeException(QStringLiteral("Insufficient memory to continue!"));
    }
}

Blowfish::Blowfish()
{
    BlowfishHelper::InitializeIfNeeded();
    IV = std::make_shared<MemoryBlock>(newBlock(8));
    RndIV = newBlock(8);
    InitRandomIV();
}

Blowfish::~Blowfish()
{
    Destructor();
}

void Blowfish::Key(const MemoryBlock& key)
{
    UpdateRandomIV();
    // The expansion below enciphers with the current S-boxes, so they must start from the initial
    // tables; otherwise keying twice would build on the previous key.
    std::memcpy(S, BlowfishHelper::ORIG_S, sizeof S);

    const qsizetype n = key.Size();
    const uchar* bytes = reinterpret_cast<const uchar*>(key.Bytes().constData());
    qsizetype j = 0;
    for (int i = 0; i < 18; ++i) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k) {
            // Key bytes wrap around: a 3-byte key ABC gives the words ABCA, BCAB, CABC. An empty
            // key gives zero words, leaving P equal to ORIG_P.
            word = (word << 8) | (n > 0 ? bytes[j] : 0u);
            if (n > 0 && ++j >= n)
                j = 0;
        }
        P[i] = BlowfishHelper::ORIG_P[i] ^ word;
    }

    quint32 l = 0, r = 0;
    // Each call chains on the previous l and r and on the P entries already replaced. Nine calls
    // fill P, then 512 more fill S.
    for (int i = 0; i < 18; i += 2) {
        EncryptLong(l, r);
        P[i] = l;
        P[i + 1] = r;
    }
    for (int b = 0; b < 4; ++b) {
        for (int m = 0; m < 256; m += 2) {
            EncryptLong(l, r);
            S[b][m] = l;
            S[b][m + 1] = r;
        }
    }
}

quint32 Blowfish::F(quint32 x) const
{
    return ((S[0][x >> 24] + S[1][(x >> 16) & 0xFF]) ^ S[2][(x >> 8) & 0xFF]) + S[3][x & 0xFF];
}

// F is written out inline here so that each round avoids a call.
#define VT_BLOWFISH_ROUND(a, b, n) \
    a ^= P[n];                     \
    b ^= ((S[0][a >> 24] + S[1][(a >> 16) & 0xFF]) ^ S[2][(a >> 8) & 0xFF]) + S[3][a & 0xFF];

void Blowfish::EncryptLong(quint32& xl, quint32& xr) const
{
    quint32 l = xl, r = xr;
    // Sixteen rounds, the halves taking turns instead of being exchanged.
    VT_BLOWFISH_ROUND(l, r, 0)  VT_BLOWFISH_ROUND(r, l, 1)
    VT_BLOWFISH_ROUND(l, r, 2)  VT_BLOWFISH_ROUND(r, l, 3)
    VT_BLOWFISH_ROUND(l, r, 4)  VT_BLOWFISH_ROUND(r, l, 5)
    VT_BLOWFISH_ROUND(l, r, 6)  VT_BLOWFISH_ROUND(r, l, 7)
    VT_BLOWFISH_ROUND(l, r, 8)  VT_BLOWFISH_ROUND(r, l, 9)
    VT_BLOWFISH_ROUND(l, r, 10) VT_BLOWFISH_ROUND(r, l, 11)
    VT_BLOWFISH_ROUND(l, r, 12) VT_BLOWFISH_ROUND(r, l, 13)
    VT_BLOWFISH_ROUND(l, r, 14) VT_BLOWFISH_ROUND(r, l, 15)
    xl = r ^ P[17];
    // The last round's swap is undone: the halves come out exchanged and whitened with P[17] and
    // P[16].
    xr = l ^ P[16];
}

void Blowfish::DecryptLong(quint32& xl, quint32& xr) const
{
    quint32 l = xl, r = xr;
    // These are the encryption rounds with the subkeys in reverse order, ending with P[0] and
    // P[1].
    VT_BLOWFISH_ROUND(l, r, 17) VT_BLOWFISH_ROUND(r, l, 16)
    VT_BLOWFISH_ROUND(l, r, 15) VT_BLOWFISH_ROUND(r, l, 14)
    VT_BLOWFISH_ROUND(l, r, 13) VT_BLOWFISH_ROUND(r, l, 12)
    VT_BLOWFISH_ROUND(l, r, 11) VT_BLOWFISH_ROUND(r, l, 10)
    VT_BLOWFISH_ROUND(l, r, 9)  VT_BLOWFISH_ROUND(r, l, 8)
    VT_BLOWFISH_ROUND(l, r, 7)  VT_BLOWFISH_ROUND(r, l, 6)
    VT_BLOWFISH_ROUND(l, r, 5)  VT_BLOWFISH_ROUND(r, l, 4)
    VT_BLOWFISH_ROUND(l, r, 3)  VT_BLOWFISH_ROUND(r, l, 2)
    xl = r ^ P[0];
    xr = l ^ P[1];
}

#undef VT_BLOWFISH_ROUND
