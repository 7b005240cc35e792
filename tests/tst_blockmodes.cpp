// Byte blocks in ECB, CBC and CFB: padding, chaining, the random IV, the hex
// and Base64 forms, and every failure the user can be shown.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "support/BlowfishAccess.h"

#include "platform/RuntimeException.h"

#include <QtTest>
#include <functional>
#include <openssl/blowfish.h>

namespace {

// The one key shared by every object these tests build, so a writer and a separate reader always
// agree on the key.
const QByteArray kKey = "block key";

// Wraps raw bytes in a MemoryBlock; every plain text in these tests enters the cipher through this
// helper.
MemoryBlock bytes(const QByteArray& data)
{
    return MemoryBlock::FromBytes(data);
}

// Runs the action and returns the message of the RuntimeException it throws, so failures can be
// compared as text; an exception of any other type is not caught and reaches the test runner.
QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RuntimeException& e) {
        return e.Message();
    }
    // Sentinel for an action that returned normally; destructorReleasesTheIV compares against it
    // to demand that some failure was raised.
    return QStringLiteral("(no failure)");
}

// The raw ECB decipherment of a block, without unpadding, by OpenSSL.
QByteArray rawDecrypt(const QByteArray& cipher)
{
    BF_KEY key;
    // The reference schedule is built from the same key bytes that keyed() gives Blowfish, so its
    // output can be set against what Blowfish wrote.
    BF_set_key(&key, int(kKey.size()), reinterpret_cast<const unsigned char*>(kKey.constData()));
    // Assumes the cipher length is a multiple of 8; it is only called on ECB output, which padding
    // has already rounded up.
    QByteArray plain(cipher.size(), '\0');
    // Each 8-byte block is deciphered on its own, which is exactly ECB, so the padding bytes stay
    // visible with no unpadding step.
    for (qsizetype u = 0; u < cipher.size(); u += 8)
        BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(cipher.constData() + u),
                       reinterpret_cast<unsigned char*>(plain.data() + u), &key, BF_DECRYPT);
    return plain;
}

} // namespace

class TestBlockModes : public QObject {
    Q_OBJECT

private:
    // Builds a fresh object with the shared key, a mode (0 ECB, 1 CBC, 2 CFB, as the data rows
    // name them) and the random-IV flag; each call gives a new object, so no chain state passes
    // between checks unless a test reuses one on purpose.
    static std::unique_ptr<Blowfish> keyed(int mode, bool randomIV = false)
    {
        auto fish = std::make_unique<Blowfish>();
        fish->Key(bytes(kKey));
        fish->Mode = mode;
        fish->RandomIV = randomIV;
        return fish;
    }

private slots:
    void paddingAndUnpadding_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("cipherSize");
        QTest::addColumn<QByteArray>("deciphered");
        // 13 % 8 is 5, so 3 bytes of value 3 bring the cipher to 16, and unpadding removes them
        // again.
        QTest::newRow("13 bytes get 3 threes") << QByteArray("thirteen byte") << 16 << QByteArray("thirteen byte");
        // A plain text that is already a multiple of 8 gets no padding, so its final 5 is read
        // back as padding and five bytes are cut, leaving 11.
        QTest::newRow("16 bytes ending in 5 lose 5") << QByteArray("fifteen bytes..\x05") << 16
                                                      << QByteArray("fifteen byt");
        // A final 0 is not taken as padding, so all 16 bytes come back.
        QTest::newRow("16 bytes ending in 0 stay") << QByteArray("fifteen bytes..\0", 16) << 16
                                                   << QByteArray("fifteen bytes..\0", 16);
        // A final 8 is not taken as padding either; only the 5 row above loses bytes.
        QTest::newRow("16 bytes ending in 8 stay") << QByteArray("fifteen bytes..\x08") << 16
                                                   << QByteArray("fifteen bytes..\x08");
        // An empty plain text stays empty in every mode: no padding block is added.
        QTest::newRow("empty") << QByteArray() << 0 << QByteArray();
    }
    void paddingAndUnpadding()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, cipherSize);
        QFETCH(QByteArray, deciphered);
        // The same expectations must hold in ECB, CBC and CFB alike.
        for (int mode = 0; mode <= 2; ++mode) {
            auto fish = keyed(mode);
            MemoryBlock block = bytes(plain);
            fish->Encrypt(block);
            QCOMPARE(block.Size(), qsizetype(cipherSize));
            // FromBytes yields a block with LittleEndian set (unknownModes relies on this), and
            // Encrypt is expected to clear it.
            QVERIFY(!block.LittleEndian);
            // Only ECB can be deciphered raw without the chain; for 13 bytes the last 8 - 5 = 3
            // bytes must each be 3.
            if (mode == 0 && plain.size() % 8)
                QCOMPARE(rawDecrypt(block.Bytes()).right(8 - plain.size() % 8),
                         QByteArray(8 - plain.size() % 8, char(8 - plain.size() % 8)));
            // A second object is used so deciphering starts from the same initial IV the writer
            // started from, not from the writer's advanced chain.
            auto reader = keyed(mode);
            reader->Decrypt(block);
            QCOMPARE(block.Bytes(), deciphered);
        }
    }

    void chainingCarriesAcrossCalls_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("CBC") << 1;
        QTest::newRow("CFB") << 2;
    }
    void chainingCarriesAcrossCalls()
    {
        QFETCH(int, mode);
        // The first text is two whole blocks and the second three, so no padding falls between
        // them and the split output can equal the joined one.
        const QByteArray first = "sixteen bytes ..", second = "and twenty-four more....";
        auto split = keyed(mode), joined = keyed(mode);
        MemoryBlock a = bytes(first), b = bytes(second), whole = bytes(first + second);
        split->Encrypt(a);
        split->Encrypt(b);
        joined->Encrypt(whole);
        // The object carries its IV from one Encrypt call to the next, so two calls chain exactly
        // like one call on the concatenation.
        QCOMPARE(a.Bytes() + b.Bytes(), whole.Bytes());
        // After encrypting, the IV is the last cipher block, shown as upper-case hex.
        QCOMPARE(split->GetIVHex(), QString::fromLatin1(whole.Bytes().right(8).toHex().toUpper()));

        // Deciphering in the same order keeps a second object in step.
        auto reader = keyed(mode);
        reader->Decrypt(a);
        reader->Decrypt(b);
        QCOMPARE(a.Bytes() + b.Bytes(), first + second);

        // Setting the IV restarts the chain.
        MemoryBlock restarted = bytes(second);
        // An all-zero IV must give the same bytes as a fresh object, so a new object starts its
        // chain from zeros.
        split->SetIVHex(QStringLiteral("0000000000000000"));
        split->Encrypt(restarted);
        MemoryBlock fresh = bytes(second);
        keyed(mode)->Encrypt(fresh);
        QCOMPARE(restarted.Bytes(), fresh.Bytes());
    }

    void emptyBlockWithoutRandomIV()
    {
        for (int mode = 0; mode <= 2; ++mode) {
            auto fish = keyed(mode);
            // A non-zero IV makes it visible if an empty call were to move the chain.
            fish->SetIVHex(QStringLiteral("00112233445566AA"));
            MemoryBlock block;
            fish->Encrypt(block);
            QCOMPARE(block.Size(), 0);
            fish->Decrypt(block);
            QCOMPARE(block.Size(), 0);
            QCOMPARE(fish->GetIVHex(), QStringLiteral("00112233445566AA"));
        }
    }

    void randomIV_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("CBC") << 1;
        QTest::newRow("CFB") << 2;
    }
    void randomIV()
    {
        QFETCH(int, mode);
        auto fish = keyed(mode, true);
        const QByteArray plain = "The same plain block";

        MemoryBlock empty;
        fish->Encrypt(empty);
        // With a random IV an empty plain text still yields one 8-byte block, the IV alone, and
        // that IV becomes the object's IV.
        QCOMPARE(empty.Size(), 8);
        QCOMPARE(fish->GetIVHex(), QString::fromLatin1(empty.Bytes().toHex().toUpper()));

        MemoryBlock one = bytes(plain), two = bytes(plain);
        fish->Encrypt(one);
        fish->Encrypt(two);
        // 20 bytes pad to 24, and the 8-byte IV follows them, giving 32.
        QCOMPARE(one.Size(), 24 + 8);
        // The same plain text enciphered twice by one object must give different bytes.
        QVERIFY(one.Bytes() != two.Bytes());

        // Any object with the key, the mode and the flag reads it, whatever its IV.
        auto reader = keyed(mode, true);
        // SetIVHex clears RandomIV (see setIVHexAcceptsLowerCaseAndStopsMidway), which is why the
        // flag is set again below; the wrong IV shows the reader takes its IV from the block
        // itself.
        reader->SetIVHex(QStringLiteral("FFFFFFFFFFFFFFFF"));
        reader->RandomIV = true;
        reader->Decrypt(two);
        QCOMPARE(two.Bytes(), plain);

        // Without the flag the trailing IV is deciphered as data: the text
        // comes back followed by what those 8 bytes decipher to, less the
        // unpadding their last byte asks for.
        auto unaware = keyed(mode);
        // Loading the trailing 8 bytes as the IV lets the first 24 bytes decipher as written,
        // which shows the random IV travels after the data, not before it.
        unaware->SetIVHex(QString::fromLatin1(one.Bytes().right(8).toHex()));
        unaware->Decrypt(one);
        QCOMPARE(one.Bytes().left(plain.size()), plain);
        // The 32 deciphered bytes end in the IV's decipherment; unpadding may cut up to 7 of them,
        // so 25 to 32 remain.
        QVERIFY(one.Size() >= 25 && one.Size() <= 32);
    }

    void randomIVBlockTooShortToHoldIt()
    {
        auto fish = keyed(1, true);
        MemoryBlock onlyIV = bytes(QByteArray::fromHex("0102030405060708"));
        // A block of exactly 8 bytes holds only the IV: the data part comes out empty and the
        // object adopts that IV.
        fish->Decrypt(onlyIV);
        QCOMPARE(onlyIV.Size(), 0);
        QCOMPARE(fish->GetIVHex(), QStringLiteral("0102030405060708"));

        MemoryBlock nothing;
        // An empty block cannot even hold the IV, so it fails the length check and the IV from the
        // previous call stays.
        QCOMPARE(failureOf([&] { fish->Decrypt(nothing); }),
                 QStringLiteral("The input should be a multiple of 8 bytes. The data has been corrupted!"));
        QCOMPARE(fish->GetIVHex(), QStringLiteral("0102030405060708"));
    }

    void randomIVIsIgnoredInECB()
    {
        // ECB has no chain, so the flag adds no IV: 8 bytes in, already a whole block, give 8
        // bytes out.
        auto fish = keyed(0, true);
        MemoryBlock block = bytes("8 bytes!");
        fish->Encrypt(block);
        QCOMPARE(block.Size(), 8);
    }

    void unknownModes()
    {
        // Mode 3 lies outside 0 to 2.
        auto fish = keyed(3);
        MemoryBlock block = bytes("untouched");
        // Encrypt rejects the mode before touching the block: bytes and LittleEndian stay as
        // FromBytes made them.
        QCOMPARE(failureOf([&] { fish->Encrypt(block); }), QStringLiteral("Blowfish set to unknown mode!"));
        QCOMPARE(block.Bytes(), QByteArray("untouched"));
        QVERIFY(block.LittleEndian);

        // Deciphering treats it as CFB.
        MemoryBlock cipher = bytes("a CFB-enciphered text");
        // Decrypt has no such check and takes the CFB path, so text from a mode 2 object reads
        // back.
        keyed(2)->Encrypt(cipher);
        fish->Decrypt(cipher);
        QCOMPARE(cipher.Bytes(), QByteArray("a CFB-enciphered text"));
    }

    void decryptRejectsBrokenLengths()
    {
        auto fish = keyed(0);
        // "nine byte" is 9 bytes, not a multiple of 8.
        MemoryBlock block = bytes("nine byte");
        QCOMPARE(failureOf([&] { fish->Decrypt(block); }),
                 QStringLiteral("The input should be a multiple of 8 bytes. The data has been corrupted!"));
        QCOMPARE(block.Bytes(), QByteArray("nine byte"));
        // The bytes are kept but LittleEndian is cleared, so Decrypt changes that flag before its
        // length check fails.
        QVERIFY(!block.LittleEndian);
    }

    void blockToHex_data()
    {
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<QString>("hex");
        // A line length of 0 or below means no line breaks at all.
        QTest::newRow("one line") << 0 << QStringLiteral("000AFF");
        QTest::newRow("negative") << -4 << QStringLiteral("000AFF");
        // With a positive length each line ends in a newline, the last one included.
        QTest::newRow("every pair") << 2 << QStringLiteral("00\n0A\nFF\n");
        // With 3, the six digits are expected on one line followed by a newline.
        QTest::newRow("odd length") << 3 << QStringLiteral("000AFF\n");
        // A length past the end of the text gives the text with no newline, unlike the two rows
        // above.
        QTest::newRow("longer than the text") << 76 << QStringLiteral("000AFF");
    }
    void blockToHex()
    {
        QFETCH(int, lineLength);
        QFETCH(QString, hex);
        Blowfish fish;
        QCOMPARE(fish.BlockToHex(bytes(QByteArray::fromHex("000AFF")), lineLength), hex);
    }

    void textFormsRoundTrip()
    {
        const QByteArray plain = "A text long enough to wrap over several lines of hexadecimal digits.";
        for (int mode = 0; mode <= 2; ++mode) {
            MemoryBlock block = bytes(plain);
            const QString hex = keyed(mode)->EncryptToHex(block, 32);
            // Only the first line's width is checked, since the last line may be shorter.
            QCOMPARE(hex.split(u'\n').first().size(), 32);
            QCOMPARE(keyed(mode)->DecryptFromHex(hex), QString::fromLatin1(plain));

            MemoryBlock again = bytes(plain);
            // Base64 wraps by the length it is given, here 20 characters.
            const QString base64 = keyed(mode)->EncryptToBase64(again, 20);
            QCOMPARE(base64.split(u'\n').first().size(), 20);
            QCOMPARE(keyed(mode)->DecryptFromBase64(base64), QString::fromLatin1(plain));
        }
    }

    void lineEndsAnywhereAreIgnored()
    {
        MemoryBlock block = bytes("line ends");
        const QString hex = keyed(0)->EncryptToHex(block, 0);
        // Breaks go in at offset 3, inside a hex pair, and as \r\n, a lone \r and a trailing \n,
        // so DecryptFromHex must drop all three kinds wherever they fall.
        const QString broken = hex.left(3) + QStringLiteral("\r\n") + hex.mid(3, 9) + u'\r' + hex.mid(12) + u'\n';
        QCOMPARE(keyed(0)->DecryptFromHex(broken), QStringLiteral("line ends"));
    }

    void textFormFailures_data()
    {
        QTest::addColumn<int>("operation"); // 0 DecryptFromHex, 1 DecryptFromBase64, 2 SetIVHex, 3 HexToByte
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        // Shared by rows whose hex, once line breaks are removed, is not a whole number of
        // 16-digit blocks.
        const QString hex16 = QStringLiteral("The input should be a multiple of 16 characters! The data has been corrupted!");
        QTest::newRow("hex length") << 0 << QStringLiteral("0011") << hex16;
        // A blank is not stripped like line ends: it reaches HexToByte and is reported, which is
        // why the message ends in two spaces.
        QTest::newRow("hex blank") << 0 << QStringLiteral("00112233 4556677") << QStringLiteral(
            "Blowfish HexToByte(value) received a non-hexadecimal character:  ");
        // DecryptFromHex rejects lower case, unlike SetIVHex, which accepts it.
        QTest::newRow("hex lower case") << 0 << QStringLiteral("0a11223344556677")
                                        << QStringLiteral("Blowfish HexToByte(value) received a non-hexadecimal character: a");
        // The newline is removed first, leaving 6 characters, not a multiple of 4.
        QTest::newRow("base64 length") << 1 << QStringLiteral("QUJD\nRA")
                                       << QStringLiteral("The input should be a multiple of 4 characters! The data has been corrupted!");
        // Sixteen Base64 characters decode to 12 bytes, a valid Base64 length that still fails the
        // 8-byte block check.
        QTest::newRow("base64 of 12 bytes") << 1 << QStringLiteral("QUJDREVGR0hJSktM")
                                            << QStringLiteral("The input should be a multiple of 8 bytes. The data has been corrupted!");
        QTest::newRow("IV length") << 2 << QStringLiteral("0011")
                                   << QStringLiteral("Blowfish SetIV(value) requires the value to be 16 hexadecimal characters.");
        // HexToByte wants exactly one pair of digits.
        QTest::newRow("pair length") << 3 << QStringLiteral("ABC")
                                     << QStringLiteral("Blowfish HexToByte(value) requires the value to be 2 hexadecimal characters.");
        // Both positions of a pair are checked, and the message names the offending character.
        QTest::newRow("second of the pair") << 3 << QStringLiteral("1G")
                                            << QStringLiteral("Blowfish HexToByte(value) received a non-hexadecimal character: G");
        QTest::newRow("first of the pair") << 3 << QStringLiteral("G1")
                                           << QStringLiteral("Blowfish HexToByte(value) received a non-hexadecimal character: G");
    }
    void textFormFailures()
    {
        QFETCH(int, operation);
        QFETCH(QString, input);
        QFETCH(QString, message);
        auto fish = keyed(0);
        const QString failure = failureOf([&] {
            switch (operation) {
            case 0: fish->DecryptFromHex(input); break;
            case 1: fish->DecryptFromBase64(input); break;
            case 2: fish->SetIVHex(input); break;
            // HexToByte is reached through BlowfishAccess; this branch handles operation 3.
            default: BlowfishAccess::HexToByte(*fish, input); break;
            }
        });
        QCOMPARE(failure, message);
    }

    void setIVHexAcceptsLowerCaseAndStopsMidway()
    {
        auto fish = keyed(1, true);
        // Lower-case hex is accepted and read back in upper case, and a successful SetIVHex clears
        // RandomIV.
        fish->SetIVHex(QStringLiteral("abcdef0123456789"));
        QCOMPARE(fish->GetIVHex(), QStringLiteral("ABCDEF0123456789"));
        QVERIFY(!fish->RandomIV);

        fish->RandomIV = true;
        // The fifth character is bad, after the pairs 11 and 11 were stored, so ABCDEF0123456789
        // becomes 1111EF0123456789; on this failure RandomIV keeps its value.
        QVERIFY(failureOf([&] { fish->SetIVHex(QStringLiteral("1111X11111111111")); }).endsWith(u'X'));
        QCOMPARE(fish->GetIVHex(), QStringLiteral("1111EF0123456789"));
        QVERIFY(fish->RandomIV);
    }

    void resetIVZeroesTheChain()
    {
        auto fish = keyed(1, true);
        fish->SetIVHex(QStringLiteral("0123456789ABCDEF"));
        fish->RandomIV = true;
        // ResetIV zeroes the IV but, unlike SetIVHex, leaves RandomIV set.
        fish->ResetIV();
        QCOMPARE(fish->GetIVHex(), QStringLiteral("0000000000000000"));
        QVERIFY(fish->RandomIV);
    }

    void destructorReleasesTheIV()
    {
        auto fish = keyed(1);
        // Destructor leaves the IV pointer null, and the object is still used afterwards.
        fish->Destructor();
        QVERIFY(!fish->IV);
        MemoryBlock block = bytes("chained!");
        // CBC needs the IV, so encrypting now fails; only that some failure is raised is checked.
        QVERIFY(failureOf([&] { fish->Encrypt(block); }) != QStringLiteral("(no failure)"));
        fish->Mode = 0;
        fish->Encrypt(block); // ECB needs no IV
        QCOMPARE(block.Size(), 8);
    }

    void selfTestOnANewObject()
    {
        Blowfish fish;
        // The built-in self test must pass on an object that has not been keyed.
        QVERIFY(BlowfishAccess::UnitTest(fish));
    }
};

QTEST_GUILESS_MAIN(TestBlockModes)
#include "tst_blockmodes.moc"
