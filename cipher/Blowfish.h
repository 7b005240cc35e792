#pragma once

#include "platform/MemoryBlock.h"
#include "platform/Random.h"

#include <QString>
#include <functional>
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
    // The first `units` UTF-16 units of a stored value, all of it when it is
    // shorter (or for a negative count): how a caller that reads a long value
    // piecemeal hands it over.
    using StoredReader = std::function<QString(qsizetype units)>;
    // Deciphers the beginning of a value, its first `characters` characters
    // rounded up to whole groups of 8 (all of it for a negative count), for
    // showing or comparing the beginning of a long value. `plain` is always
    // the beginning of what DecryptString gives: true when it is the whole
    // value, read to its end and its trailing blanks gone; false when the
    // stored form goes on beyond the groups read. Blanks at its end stay only
    // when something other than blanks follows them; to tell, the groups
    // after the cut are read and deciphered as long as they hold blanks
    // alone, however many there are.
    // `stored` is first asked for LeadingUnits(characters) units, and then
    // for more only while the groups it gave hold blanks alone.
    bool DecryptLeading(const StoredReader& stored, qsizetype characters, QString& plain) const;
    // The same, the whole stored value at hand.
    bool DecryptLeading(const QString& estring, qsizetype characters, QString& plain) const;
    // How many UTF-16 units of an E-string DecryptLeading first reads for
    // that many characters: enough for the groups that hold them.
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
