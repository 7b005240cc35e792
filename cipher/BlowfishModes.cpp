// Byte-block modes: ECB, CBC and CFB with 64-bit feedback over 8-byte units,
// padding, the chaining value with its optional random variant, the hex and
// Base64 text forms, and the self-test.
#include "Blowfish.h"

#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "platform/Strings.h"

#include <QCryptographicHash>

namespace {

// Thrown by Decrypt when the ciphertext, or what remains after taking off a carried chaining
// value, is not whole 8-byte units.
const QString kUnitMessage = QStringLiteral("The input should be a multiple of 8 bytes. The data has been corrupted!");

enum BlockMode { ECB = 0, CBC = 1, CFB = 2 };

// Copies byte by byte, so `to` must already be large enough; Encrypt grows the block by 8 before
// appending into it.
void copyBytes(const MemoryBlock& from, qsizetype fromOffset, MemoryBlock& to, qsizetype toOffset, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        to.SetByte(toOffset + i, from.Byte(fromOffset + i));
}

} // namespace

// Every use of the chaining value goes through here, so once Destructor releases it, chained
// Encrypt and Decrypt, ResetIV and SetIVHex throw NilObjectException.
MemoryBlock& Blowfish::iv()
{
    if (!IV)
        throw NilObjectException(QStringLiteral("The chaining value has been released."));
    return *IV;
}

void Blowfish::Encrypt(MemoryBlock& block)
{
    if (Mode < ECB || Mode > CFB)
        throw RuntimeException(QStringLiteral("Blowfish set to unknown mode!"));
    // Big-endian reading makes bytes 0 to 3 of a unit its left half: bytes 01 02 03 04 read as
    // 0x01020304.
    block.LittleEndian = false;
    // Changes one byte of the pending random value at each call, so successive encryptions start
    // from different values.
    if (RandomIV)
        UpdateRandomIV();

    const qsizetype plainSize = block.Size();
    // Pads with bytes equal to the pad count: 13 bytes give rest 5 and pad 3, so bytes 13 to 15
    // become 3 and the size becomes 16.
    if (const qsizetype rest = plainSize % 8) {
        const qsizetype pad = 8 - rest;
        block.SetSize(plainSize + pad);
        for (qsizetype i = plainSize; i < block.Size(); ++i)
            block.SetByte(i, quint8(pad));
    }
    const qsizetype units = block.Size();

    // ECB enciphers each unit on its own and neither reads nor updates the chaining value.
    if (Mode == ECB) {
        for (qsizetype u = 0; u < units; u += 8) {
            quint32 l = block.UInt32Value(u), r = block.UInt32Value(u + 4);
            EncryptLong(l, r);
            block.SetUInt32Value(u, l);
            block.SetUInt32Value(u + 4, r);
        }
        return;
    }

    MemoryBlock& chain = iv();
    chain.LittleEndian = false;
    // With RandomIV, the stored chaining value is replaced by the fresh random one for this
    // message.
    if (RandomIV)
        copyBytes(RndIV, 0, chain, 0, 8);
    quint32 vl = chain.UInt32Value(0), vr = chain.UInt32Value(4);
    for (qsizetype u = 0; u < units; u += 8) {
        quint32 l = block.UInt32Value(u), r = block.UInt32Value(u + 4);
        // CBC mixes the plaintext into the chain and then enciphers; CFB enciphers the chain and
        // mixes in the plaintext. In both, the cipher unit becomes the next chaining value.
        if (Mode == CBC) {
            l ^= vl;
            r ^= vr;
            EncryptLong(l, r);
        } else {
            EncryptLong(vl, vr);
            l ^= vl;
            r ^= vr;
        }
        block.SetUInt32Value(u, l);
        block.SetUInt32Value(u + 4, r);
        vl = l;
        vr = r;
    }
    // The last cipher unit is stored back, so a following Encrypt continues the chain where this
    // one stopped.
    chain.SetUInt32Value(0, vl);
    chain.SetUInt32Value(4, vr);

    // The loop never changes RndIV, so the 8 bytes appended are the starting value Decrypt needs.
    // A new value is then made for the next message.
    if (RandomIV) {
        block.SetSize(units + 8);
        copyBytes(RndIV, 0, block, units, 8);
        InitRandomIV();
    }
}

void Blowfish::Decrypt(MemoryBlock& block)
{
    block.LittleEndian = false;
    if (block.Size() % 8 != 0)
        throw RuntimeException(kUnitMessage);

    if (Mode != ECB) {
        MemoryBlock& chain = iv();
        chain.LittleEndian = false;
        // Takes the chaining value from the last 8 bytes and removes them, mirroring what Encrypt
        // appends, so both sides must agree on RandomIV.
        if (RandomIV) {
            // The IV travels after the units; a block too short to hold it
            // has lost it.
            if (block.Size() < 8)
                throw RuntimeException(kUnitMessage);
            copyBytes(block, block.Size() - 8, chain, 0, 8);
            block.SetSize(block.Size() - 8);
        }
        quint32 vl = chain.UInt32Value(0), vr = chain.UInt32Value(4);
        for (qsizetype u = 0; u < block.Size(); u += 8) {
            // The cipher unit is kept aside because l and r are overwritten, yet the next chaining
            // value is the cipher unit.
            const quint32 cl = block.UInt32Value(u), cr = block.UInt32Value(u + 4);
            quint32 l = cl, r = cr;
            if (Mode == CBC) {
                DecryptLong(l, r);
                l ^= vl;
                r ^= vr;
            } else {
                // CFB only runs the cipher forward, so decrypting also calls EncryptLong on the
                // chaining value.
                EncryptLong(vl, vr);
                l ^= vl;
                r ^= vr;
            }
            block.SetUInt32Value(u, l);
            block.SetUInt32Value(u + 4, r);
            vl = cl;
            vr = cr;
        }
        chain.SetUInt32Value(0, vl);
        chain.SetUInt32Value(4, vr);
    } else {
        for (qsizetype u = 0; u < block.Size(); u += 8) {
            quint32 l = block.UInt32Value(u), r = block.UInt32Value(u + 4);
            DecryptLong(l, r);
            block.SetUInt32Value(u, l);
            block.SetUInt32Value(u + 4, r);
        }
    }

    // Strips Encrypt's padding by reading its count from the last byte: a last byte of 3 drops 3
    // bytes, turning 16 back into 13.
    if (block.Size() > 0) {
        const quint8 pad = block.Byte(block.Size() - 1);
        if (pad >= 1 && pad <= 7)
            block.SetSize(block.Size() - pad);
    }
}

void Blowfish::Destructor()
{
    IV.reset();
}

void Blowfish::ResetIV()
{
    MemoryBlock& chain = iv();
    for (qsizetype i = 0; i < chain.Size(); ++i)
        chain.SetByte(i, 0);
    InitRandomIV();
}

void Blowfish::SetIVHex(const QString& hex)
{
    if (hex.size() != 16)
        throw RuntimeException(QStringLiteral("Blowfish SetIV(value) requires the value to be 16 hexadecimal characters."));
    MemoryBlock& chain = iv();
    const QString upper = hex.toUpper();
    // Each pair of characters becomes one byte, so 16 characters fill the 8 bytes.
    for (int i = 0; i < 8; ++i)
        chain.SetByte(i, HexToByte(upper.mid(2 * i, 2)));
    // Turning RandomIV off keeps Encrypt from overwriting the value just set.
    RandomIV = false;
}

QString Blowfish::BlockToHex(const MemoryBlock& block, qint32 lineLength) const
{
    QString text;
    text.reserve(block.Size() * 2);
    qint64 digits = 0;
    for (qsizetype i = 0; i < block.Size(); ++i) {
        const QString pair = platform::Hex(block.Byte(i));
        // A one-character result gets a leading zero, so every byte takes exactly two characters
        // and DecryptFromHex can split on pairs.
        if (pair.size() == 1)
            text += u'0';
        text += pair;
        digits += 2;
        // Breaks count characters, not bytes: a lineLength of 76 ends a line after every 38 bytes;
        // zero or less gives a single line.
        if (lineLength > 0 && digits % lineLength == 0)
            text += platform::EndOfLine();
    }
    return text;
}

QString Blowfish::GetIVHex() const
{
    if (!IV)
        throw NilObjectException(QStringLiteral("The chaining value has been released."));
    return BlockToHex(*IV, 76);
}

QString Blowfish::EncryptToHex(MemoryBlock& block, qint32 lineLength)
{
    Encrypt(block);
    return BlockToHex(block, lineLength);
}

QString Blowfish::DecryptFromHex(const QString& hex)
{
    const QString text = platform::ReplaceLineEndings(hex, QString());
    if (text.size() % 16 != 0)
        throw RuntimeException(QStringLiteral("The input should be a multiple of 16 characters! The data has been corrupted!"));
    MemoryBlock block = newBlock(text.size() / 2);
    for (qsizetype i = 0; i < block.Size(); ++i)
        block.SetByte(i, HexToByte(text.mid(2 * i, 2)));
    Decrypt(block);
    return block.StringValue();
}

QString Blowfish::EncryptToBase64(MemoryBlock& block, qint32 lineLength)
{
    Encrypt(block);
    return platform::EncodeBase64(block.Bytes(), lineLength);
}

QString Blowfish::DecryptFromBase64(const QString& base64)
{
    const QString text = platform::ReplaceLineEndings(base64, QString());
    if (text.size() % 4 != 0)
        throw RuntimeException(QStringLiteral("The input should be a multiple of 4 characters! The data has been corrupted!"));
    MemoryBlock block = MemoryBlock::FromBytes(platform::DecodeBase64(text));
    Decrypt(block);
    return block.StringValue();
}

quint8 Blowfish::HexToByte(const QString& pair) const
{
    if (pair.size() != 2)
        throw RuntimeException(QStringLiteral("Blowfish HexToByte(value) requires the value to be 2 hexadecimal characters."));
    // Accepts only 0 to 9 and uppercase A to F, which is why SetIVHex upper-cases its input. "A3"
    // gives 10 * 16 + 3 = 163.
    auto digit = [](QChar c) -> int {
        const char16_t code = c.unicode();
        if (code >= u'0' && code <= u'9')
            return code - u'0';
        if (code >= u'A' && code <= u'F')
            return code - u'A' + 10;
        throw RuntimeException(QStringLiteral("Blowfish HexToByte(value) received a non-hexadecimal character: ") + c);
    };
    const int high = digit(pair[0]);
    return quint8(high * 16 + digit(pair[1]));
}

void Blowfish::UpdateRandomIV()
{
    // Both the new byte and the next offset are drawn at random, the offset in 0 to 7.
    RndIV.SetByte(RndIVOffset, quint8(Randomizer.InRange(0, 255)));
    RndIVOffset = Randomizer.InRange(0, 7);
}

void Blowfish::InitRandomIV()
{
    MemoryBlock scratch = newBlock(8);
    scratch.SetUInt64Value(0, quint64(platform::Microseconds()));
    const QByteArray digest =
        QCryptographicHash::hash(QString::number(platform::Microseconds(), 'f', 0).toLatin1(), QCryptographicHash::Md5);

    RndIV.LittleEndian = false;
    // Starts from a random double, then folds in the clock and an MD5 digest of its text; byte i
    // is XORed with digest bytes i and i + 8.
    RndIV.SetDoubleValue(0, Randomizer.Number());
    RndIV.SetUInt32Value(1, scratch.UInt32Value(0) ^ RndIV.UInt32Value(2));
    RndIV.SetUInt32Value(0, RndIV.UInt32Value(0) ^ RndIV.UInt32Value(4));
    for (int i = 0; i < 8; ++i)
        RndIV.SetByte(i, RndIV.Byte(i) ^ quint8(digest[i]) ^ quint8(digest[i + 8]));
    RndIVOffset = Randomizer.InRange(0, 7);
    UpdateRandomIV();
    UpdateRandomIV();
}

bool Blowfish::UnitTest()
{
    // Reference values of standard Blowfish: Kocher's key "TESTKEY" on the
    // block 1, 2; Schneier's 26-letter key on "BLOWFISH"; the 17-character key
    // "Who is John Galt?" on FEDCBA9876543210. "BLOWFISH" under "TESTKEY"
    // enciphers to 688B8C904644807E.
    Key(MemoryBlock::FromString(QStringLiteral("TESTKEY")));
    quint32 l = 1, r = 2;
    EncryptLong(l, r);
    if (l != 0xDF333FD2u || r != 0x30A71BB4u)
        return false;
    DecryptLong(l, r);
    if (l != 1 || r != 2)
        return false;

    // Four copies of one unit make 32 bytes with no padding. Every unit shows the same cipher
    // value only in ECB, and RandomIV would add 8 bytes, so this part expects ECB without it.
    const QString text = QStringLiteral("BLOWFISH").repeated(4);
    MemoryBlock block = MemoryBlock::FromString(text);
    block.LittleEndian = false;
    Encrypt(block);
    if (block.Size() != 32)
        return false;
    for (qsizetype u = 0; u < 32; u += 8) {
        if (block.UInt32Value(u) != 0x688B8C90u || block.UInt32Value(u + 4) != 0x4644807Eu)
            return false;
    }
    Decrypt(block);
    if (block.StringValue() != text)
        return false;

    MemoryBlock word = MemoryBlock::FromString(QStringLiteral("BLOWFISH"));
    word.LittleEndian = false;
    Key(MemoryBlock::FromString(QStringLiteral("abcdefghijklmnopqrstuvwxyz")));
    Encrypt(word);
    if (word.UInt32Value(0) != 0x324ED0FEu || word.UInt32Value(4) != 0xF413A203u)
        return false;
    Decrypt(word);
    if (word.StringValue() != QLatin1String("BLOWFISH"))
        return false;

    Key(MemoryBlock::FromString(QStringLiteral("Who is John Galt?")));
    word.SetUInt32Value(0, 0xFEDCBA98u);
    word.SetUInt32Value(4, 0x76543210u);
    Encrypt(word);
    return word.UInt32Value(0) == 0xCC91732Bu && word.UInt32Value(4) == 0x8022F684u;
}
