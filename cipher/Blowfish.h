#pragma once

#include "platform/MemoryBlock.h"
#include "platform/Random.h"

#include <QString>
#include <memory>

// The Blowfish block cipher (64-bit blocks, 16 rounds, keys of 1 to 72 bytes),
// with the E-string text form in which the directory stores every text value
// and byte-block modes (ECB, CBC, CFB-64) with padding, IV and hex and Base64
// forms.
//
// Plain texts hold one byte per character: codes 0..255, read as ISO Latin-1
// code points when they are shown.
class Blowfish {
public:
    Blowfish();
    ~Blowfish();
    Blowfish(const Blowfish&) = delete;
    Blowfish& operator=(const Blowfish&) = delete;

    // The subkeys (P[0] is the standard's P1) and the four S-boxes; zero until
    // the key is first set.
    quint32 P[18] = {};
    quint32 S[4][256] = {};
    // Chaining value of modes 1 and 2; no block after Destructor().
    std::shared_ptr<MemoryBlock> IV;
    // 0 ECB, 1 CBC, 2 CFB with 64-bit feedback.
    qint32 Mode = 0;
    // Modes 1 and 2 start each Encrypt from a fresh random IV and carry it in
    // the clear after the enciphered units.
    bool RandomIV = false;
    // How many groups of 8 characters this object has deciphered from
    // E-strings: what showing values has cost, for the tests and benchmarks.
    mutable qint64 GroupsDeciphered = 0;

    // Keys the object from the initial tables with the block's bytes. An empty
    // block keys it as if every key byte were 0.
    void Key(const MemoryBlock& key);

    // Byte-block modes.
    void Encrypt(MemoryBlock& block);
    void Decrypt(MemoryBlock& block);
    void Destructor();
    void ResetIV();
    void SetIVHex(const QString& hex);
    QString BlockToHex(const MemoryBlock& block, qint32 lineLength) const;
    QString GetIVHex() const;
    QString EncryptToHex(MemoryBlock& block, qint32 lineLength);
    QString DecryptFromHex(const QString& hex);
    QString EncryptToBase64(MemoryBlock& block, qint32 lineLength);
    QString DecryptFromBase64(const QString& base64);

    // E-string form. Characters count as code points: one beyond U+FFFF is
    // one character, with its code point as its code, in the stored form as
    // in the plain text.
    void DecryptString(const QString& estring, QString& plain) const;
    // Deciphers no more of the value than its first `characters` characters
    // (rounded up to whole groups of 8; all of it for a negative count), for
    // showing the beginning of a long value. True when `plain` is the whole
    // value, its padding blanks gone; false when the value goes on beyond
    // it, and then `plain` keeps the blanks it ends in.
    bool DecryptLeading(const QString& estring, qsizetype characters, QString& plain) const;
    // How many UTF-16 units of an E-string DecryptLeading reads at most for
    // that many characters: a caller need read no more of a stored value.
    static qsizetype LeadingUnits(qsizetype characters);
    quint32 EStringtoLong(const QString& text) const;
    void LongtoString(qint32 word, QString& text) const;
    void LongToEString(quint32 word, QString& text) const;
    void EncryptString(QString& plain, QString& estring) const;

private:
    friend class BlowfishAccess; // lets tests and benchmarks reach the block functions

    void EncryptLong(quint32& xl, quint32& xr) const;
    quint32 F(quint32 x) const;
    void DecryptLong(quint32& xl, quint32& xr) const;
    bool UnitTest();
    quint8 HexToByte(const QString& pair) const;
    void UpdateRandomIV();
    void InitRandomIV();
    quint32 StringToLong(const QString& text) const;

    MemoryBlock& iv();
    // A new big-endian block; the memory message when it cannot be had.
    static MemoryBlock newBlock(qsizetype size);

    MemoryBlock RndIV;
    Random Randomizer;
    qint32 RndIVOffset = 0;
};
