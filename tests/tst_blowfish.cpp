// The block cipher against the standard: its initial tables, the published
// test vectors, and an independent implementation (OpenSSL) on random keys.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "support/BlowfishAccess.h"

#include "cipher/BlowfishHelper.h"

#include <QRandomGenerator>
#include <QtTest>
#include <openssl/blowfish.h>
#include <vector>

namespace {

// pi as a fixed-point number of 32-bit limbs (limb 0 the whole part), by
// Machin's formula pi = 16 atan(1/5) - 4 atan(1/239).
class FixedPoint {
public:
    // Starts at zero with the given number of 32-bit limbs; limb 0 holds the whole part and each
    // later limb 32 more bits of fraction.
    explicit FixedPoint(size_t limbs) : mLimbs(limbs, 0) {}

    // Sums atan(1/x) = 1/x - 1/(3x^3) + 1/(5x^5) - ..., keeping x^-(2k+1) in power and dividing it
    // by x squared each step; the loop ends once power has shrunk below the last limb and
    // truncated to zero. x*x must fit 32 bits, which holds for 5 and 239 (57121).
    static FixedPoint atanInverse(quint32 x, size_t limbs)
    {
        FixedPoint sum(limbs), power(limbs);
        power.mLimbs[0] = 1;
        power.divide(x); // 1/x
        const quint32 x2 = x * x;
        for (quint32 k = 0; !power.isZero(); ++k) {
            FixedPoint term = power;
            term.divide(2 * k + 1);
            // Even k adds its term and odd k subtracts it, giving the alternating signs of the
            // series.
            k % 2 == 0 ? sum.add(term) : sum.subtract(term);
            power.divide(x2);
        }
        return sum;
    }

    // Long division from limb 0 down; since rest < d, (rest << 32) | limb is below d * 2^32, so
    // each quotient fits one limb, and the remainder past the last limb is dropped, truncating the
    // result.
    void divide(quint32 d)
    {
        quint64 rest = 0;
        for (auto& limb : mLimbs) {
            const quint64 value = (rest << 32) | limb;
            limb = quint32(value / d);
            rest = value % d;
        }
    }
    // Runs from the last limb up so carries move toward the whole part; a carry out of limb 0 is
    // dropped, so the whole part must stay below 2^32.
    void multiply(quint32 m)
    {
        quint64 carry = 0;
        for (size_t i = mLimbs.size(); i-- > 0;) {
            const quint64 value = quint64(mLimbs[i]) * m + carry;
            mLimbs[i] = quint32(value);
            carry = value >> 32;
        }
    }
    // Same carry order as multiply; both numbers must have the same limb count.
    void add(const FixedPoint& o)
    {
        quint64 carry = 0;
        for (size_t i = mLimbs.size(); i-- > 0;) {
            const quint64 value = quint64(mLimbs[i]) + o.mLimbs[i] + carry;
            mLimbs[i] = quint32(value);
            carry = value >> 32;
        }
    }
    // A negative limb difference borrows 1 from the next more significant limb and adds 2^32 here;
    // the overall result must not be negative.
    void subtract(const FixedPoint& o)
    {
        qint64 borrow = 0;
        for (size_t i = mLimbs.size(); i-- > 0;) {
            qint64 value = qint64(mLimbs[i]) - qint64(o.mLimbs[i]) - borrow;
            borrow = value < 0 ? 1 : 0;
            mLimbs[i] = quint32(value + (borrow << 32));
        }
    }
    bool isZero() const
    {
        for (quint32 limb : mLimbs)
            if (limb)
                return false;
        return true;
    }
    quint32 limb(size_t i) const { return mLimbs[i]; }

private:
    std::vector<quint32> mLimbs;
};

// Reads a hex text such as "4EF997456198DD78" as one 64-bit value, first digit most significant.
quint64 hex64(const char* text)
{
    return QByteArray(text).toULongLong(nullptr, 16);
}

MemoryBlock hexBlock(const QByteArray& hex)
{
    return MemoryBlock::FromBytes(QByteArray::fromHex(hex));
}

// The high 32 bits become the left half and the low 32 bits the right, the order in which the
// standard vectors are written, and the result is joined back the same way.
quint64 encipher(const Blowfish& fish, quint64 block)
{
    quint32 l = quint32(block >> 32), r = quint32(block);
    BlowfishAccess::EncryptLong(fish, l, r);
    return (quint64(l) << 32) | r;
}

quint64 decipher(const Blowfish& fish, quint64 block)
{
    quint32 l = quint32(block >> 32), r = quint32(block);
    BlowfishAccess::DecryptLong(fish, l, r);
    return (quint64(l) << 32) | r;
}

// Each byte is drawn from 0 to 255 by the given generator, so a fixed seed repeats the same bytes
// on every run.
QByteArray randomBytes(QRandomGenerator& random, int count)
{
    QByteArray bytes(count, '\0');
    for (auto& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

} // namespace

class TestBlowfish : public QObject {
    Q_OBJECT

private slots:
    void initialTablesAreTheDigitsOfPi()
    {
        Blowfish fish;
        // Constructing an object is expected to fill the initial tables and raise this flag.
        QVERIFY(BlowfishHelper::isBlowfishInitialized);

        // 18 P words and 4 S boxes of 256 words need 1042 fraction limbs; 4 more limbs keep the
        // series' truncation away from the compared ones.
        const size_t words = 18 + 4 * 256;
        // 4 atan(1/5) - atan(1/239) is pi / 4, hence the last multiply by 4.
        FixedPoint pi = FixedPoint::atanInverse(5, words + 4);
        pi.multiply(4);
        FixedPoint atan239 = FixedPoint::atanInverse(239, words + 4);
        pi.subtract(atan239);
        pi.multiply(4);
        QCOMPARE(pi.limb(0), 3u);
        // P takes the first 18 fraction words and the S boxes the next 1024, box by box.
        for (size_t i = 0; i < 18; ++i)
            QCOMPARE(BlowfishHelper::ORIG_P[i], pi.limb(1 + i));
        for (size_t box = 0; box < 4; ++box)
            for (size_t entry = 0; entry < 256; ++entry)
                QCOMPARE(BlowfishHelper::ORIG_S[box][entry], pi.limb(1 + 18 + box * 256 + entry));
    }

    void secondObjectDoesNotRefillTables()
    {
        Blowfish first;
        const quint32 original = BlowfishHelper::ORIG_P[5];
        BlowfishHelper::ORIG_P[5] = 0; // a refill would put pi back
        Blowfish second;
        const quint32 seen = BlowfishHelper::ORIG_P[5];
        // The entry is restored before comparing, since a failing QCOMPARE returns at once and
        // would leave the shared table wrong for later tests.
        BlowfishHelper::ORIG_P[5] = original;
        QCOMPARE(seen, 0u);
    }

    void ecbVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("clear");
        QTest::addColumn<QByteArray>("cipher");
        // Eric Young's table, as published with the cipher.
        const char* rows[][3] = {
            {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
            {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
            {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
            {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
            {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
            {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
            {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
            {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
            {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
            {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
            {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
            {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
            {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
            {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
            {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
            {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
            {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
            {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
            {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
            {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
            {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
            {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
            {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
            {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
            {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
            {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
            {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
            {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
            {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
            {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
            {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
            {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
            {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
            {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
        };
        int n = 0;
        for (const auto& row : rows)
            QTest::addRow("ecb %d", ++n) << QByteArray(row[0]) << QByteArray(row[1]) << QByteArray(row[2]);
        // The count must stay 34, so a row lost from the table shows up as a failure.
        QCOMPARE(n, 34);
    }
    void ecbVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, clear);
        QFETCH(QByteArray, cipher);
        Blowfish fish;
        fish.Key(hexBlock(key));
        // Each row is checked both ways, so deciphering must invert the vector.
        QCOMPARE(encipher(fish, hex64(clear)), hex64(cipher));
        QCOMPARE(decipher(fish, hex64(cipher)), hex64(clear));
    }

    void setKeyVectors_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("cipher");
        const char* ciphers[] = {
            "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
            "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
            "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
            "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
            "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
            "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
        };
        // Lengths 1 to 24 take growing prefixes of one 24-byte key, each enciphering the same
        // block; the ciphers array is in that order.
        for (int length = 1; length <= 24; ++length)
            QTest::addRow("key of %d bytes", length) << length << QByteArray(ciphers[length - 1]);
    }
    void setKeyVectors()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, cipher);
        const QByteArray key = QByteArray::fromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
        Blowfish fish;
        fish.Key(MemoryBlock::FromBytes(key.left(length)));
        QCOMPARE(encipher(fish, 0xFEDCBA9876543210ull), hex64(cipher));
    }

    void textKeyVectors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<quint64>("clear");
        QTest::addColumn<quint64>("cipher");
        QTest::newRow("26 letters on BLOWFISH")
            << "abcdefghijklmnopqrstuvwxyz" << 0x424C4F5746495348ull << 0x324ED0FEF413A203ull;
        QTest::newRow("17 characters") << "Who is John Galt?" << 0xFEDCBA9876543210ull << 0xCC91732B8022F684ull;
        QTest::newRow("7 characters on 1, 2") << "TESTKEY" << 0x0000000100000002ull << 0xDF333FD230A71BB4ull;
    }
    void textKeyVectors()
    {
        QFETCH(QString, key);
        QFETCH(quint64, clear);
        QFETCH(quint64, cipher);
        Blowfish fish;
        // The key comes from text rather than from hex bytes.
        fish.Key(MemoryBlock::FromString(key));
        QCOMPARE(encipher(fish, clear), cipher);
        QCOMPARE(decipher(fish, cipher), clear);
    }

    void unkeyedObjectExchangesTheHalves()
    {
        Blowfish fish;
        // Before Key is called, every P word is expected to be zero.
        for (quint32 p : fish.P)
            QCOMPARE(p, 0u);
        // In this state both directions only exchange the halves: 01234567 89ABCDEF becomes
        // 89ABCDEF 01234567.
        QCOMPARE(encipher(fish, 0x0123456789ABCDEFull), 0x89ABCDEF01234567ull);
        QCOMPARE(decipher(fish, 0x0123456789ABCDEFull), 0x89ABCDEF01234567ull);
    }

    void rekeyingStartsFromTheInitialTables()
    {
        const MemoryBlock a = MemoryBlock::FromString(QStringLiteral("first key"));
        const MemoryBlock b = MemoryBlock::FromString(QStringLiteral("second"));
        Blowfish twice, once, fresh;
        twice.Key(a);
        twice.Key(a);
        once.Key(a);
        // Keying twice with a equals keying once, so Key starts from the initial tables rather
        // than mixing into the current ones.
        QVERIFY(std::equal(std::begin(twice.P), std::end(twice.P), std::begin(once.P)));
        QVERIFY(std::memcmp(twice.S, once.S, sizeof once.S) == 0);

        once.Key(b);
        fresh.Key(b);
        // Rekeying with b after a matches a fresh object keyed with b, so nothing of the first key
        // survives.
        QVERIFY(std::equal(std::begin(once.P), std::end(once.P), std::begin(fresh.P)));
        QVERIFY(std::memcmp(once.S, fresh.S, sizeof fresh.S) == 0);
    }

    void keyBytesBeyondThe72ndHaveNoEffect()
    {
        QByteArray key(80, 'k');
        Blowfish a, b, shorter;
        a.Key(MemoryBlock::FromBytes(key));
        // Index 75 lies past the first 72 bytes and changes nothing.
        key[75] = 'x';
        b.Key(MemoryBlock::FromBytes(key));
        QCOMPARE(encipher(a, 42), encipher(b, 42));
        // Index 71 is the 72nd byte, still within the used range, so changing it changes the
        // cipher.
        key[71] = 'x';
        shorter.Key(MemoryBlock::FromBytes(key));
        QVERIFY(encipher(a, 42) != encipher(shorter, 42));
    }

    void oneByteKeyFillsEveryKeyByte()
    {
        Blowfish one, four;
        one.Key(MemoryBlock::FromBytes(QByteArray(1, char(0xA7))));
        four.Key(MemoryBlock::FromBytes(QByteArray(4, char(0xA7))));
        // A 1-byte key and four copies of that byte give the same cipher, so the key bytes are
        // repeated over the schedule.
        QCOMPARE(encipher(one, 7), encipher(four, 7));
    }

    void emptyKeyLeavesAUsableObject()
    {
        Blowfish empty, zeros;
        empty.Key(MemoryBlock());
        zeros.Key(MemoryBlock::FromBytes(QByteArray(4, '\0')));
        // An empty key is expected to act like four zero bytes and still decipher what it
        // enciphered.
        QCOMPARE(encipher(empty, 0x1234), encipher(zeros, 0x1234));
        QCOMPARE(decipher(empty, encipher(empty, 0x1234)), 0x1234ull);
    }

    void extremeHalvesRoundTrip_data()
    {
        QTest::addColumn<quint64>("block");
        QTest::newRow("all zero") << 0ull;
        QTest::newRow("all one") << ~0ull;
        QTest::newRow("top byte 255") << 0xFF00000000000000ull;
    }
    void extremeHalvesRoundTrip()
    {
        QFETCH(quint64, block);
        Blowfish fish;
        fish.Key(MemoryBlock::FromString(QStringLiteral("k")));
        // The round trip must hold at the bit extremes of the block, here with a one-character
        // key.
        QCOMPARE(decipher(fish, encipher(fish, block)), block);
    }

    void selfTestPasses()
    {
        Blowfish fish;
        QVERIFY(BlowfishAccess::UnitTest(fish));
        // It leaves the object keyed with its last reference key.
        QCOMPARE(encipher(fish, 0xFEDCBA9876543210ull), 0xCC91732B8022F684ull);
    }

    void agreesWithOpenSSLOnRandomKeys()
    {
        // A fixed seed makes every run, and so every failure, repeat.
        QRandomGenerator random(20261217);
        for (int round = 0; round < 300; ++round) {
            // Key lengths run from 1 to 72 bytes, the range in which every byte counts.
            const QByteArray key = randomBytes(random, 1 + random.bounded(72));
            Blowfish fish;
            fish.Key(MemoryBlock::FromBytes(key));
            BF_KEY reference;
            BF_set_key(&reference, int(key.size()), reinterpret_cast<const unsigned char*>(key.constData()));
            for (int b = 0; b < 4; ++b) {
                const QByteArray plain = randomBytes(random, 8);
                unsigned char expected[8];
                BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(plain.constData()), expected,
                               &reference, BF_ENCRYPT);
                // OpenSSL takes the 8 bytes in order while the class takes two halves of a 64-bit
                // value, so both sides are read big-endian to match.
                const quint64 block = qFromBigEndian<quint64>(plain.constData());
                QCOMPARE(encipher(fish, block), qFromBigEndian<quint64>(expected));
            }
        }
    }

    void chainsAgreeWithOpenSSL_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("CBC") << 1;
        // Mode 2 is compared with OpenSSL's 64-bit cipher feedback.
        QTest::newRow("CFB64") << 2;
    }
    void chainsAgreeWithOpenSSL()
    {
        QFETCH(int, mode);
        // A different seed per mode gives each row its own keys and texts.
        QRandomGenerator random(mode * 7919);
        for (int round = 0; round < 100; ++round) {
            const QByteArray key = randomBytes(random, 1 + random.bounded(56));
            const QByteArray iv = randomBytes(random, 8);
            // From 1 to 12 whole blocks, 8 to 96 bytes.
            QByteArray plain = randomBytes(random, 8 * (1 + random.bounded(12)));
            // Padding adds nothing to these lengths, but unpadding would cut
            // a block whose last byte is 1 to 7.
            plain[plain.size() - 1] = char(0xA0 | random.bounded(32));

            Blowfish fish;
            fish.Key(MemoryBlock::FromBytes(key));
            fish.Mode = mode;
            fish.SetIVHex(QString::fromLatin1(iv.toHex().toUpper()));
            MemoryBlock block = MemoryBlock::FromBytes(plain);
            fish.Encrypt(block);

            BF_KEY reference;
            BF_set_key(&reference, int(key.size()), reinterpret_cast<const unsigned char*>(key.constData()));
            QByteArray expected(plain.size(), '\0');
            // A copy, since OpenSSL advances the IV buffer it is given.
            QByteArray chain = iv;
            const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());
            auto* out = reinterpret_cast<unsigned char*>(expected.data());
            auto* ivec = reinterpret_cast<unsigned char*>(chain.data());
            if (mode == 1) {
                BF_cbc_encrypt(in, out, long(plain.size()), &reference, ivec, BF_ENCRYPT);
            } else {
                // num is the offset into the current feedback block; 0 starts at a block boundary,
                // as the class does.
                int num = 0;
                BF_cfb64_encrypt(in, out, long(plain.size()), &reference, ivec, &num, BF_ENCRYPT);
            }
            // Comparing hex gives readable output on a mismatch.
            QCOMPARE(block.Bytes().toHex(), expected.toHex());
            // As in OpenSSL, the chain ends on the last cipher block.
            QCOMPARE(fish.GetIVHex(), QString::fromLatin1(expected.right(8).toHex().toUpper()));

            // The IV is reset, in lower case this time, so Decrypt starts the chain where Encrypt
            // did.
            fish.SetIVHex(QString::fromLatin1(iv.toHex()));
            fish.Decrypt(block);
            // Padding added nothing and unpadding cuts nothing, so the round trip gives the plain
            // text unchanged.
            QCOMPARE(block.Bytes().toHex(), plain.toHex());
        }
    }
};

QTEST_GUILESS_MAIN(TestBlowfish)
#include "tst_blowfish.moc"
