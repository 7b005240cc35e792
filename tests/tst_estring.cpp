// The E-string form in which the directory stores its texts.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "support/BlowfishAccess.h"

#include <QtTest>
#include <openssl/blowfish.h>

namespace {

const QString kKey = QStringLiteral("Directory key");

QString codes(std::initializer_list<int> list)
{
    QString text;
    for (int c : list)
        text += QChar(char16_t(c));
    return text;
}

QString blanks(int n)
{
    return QString(n, u' ');
}

// A text of n characters that walks through ASCII and the codes 128 to 255
// and never ends in a blank.
QString sampleText(int n)
{
    static const QString pool = QStringLiteral("Ab z") + codes({0xE9, 0xFC, 0xF1, 0x80, 0xFF, 0xA9, 0x00, 0x7F});
    QString text;
    for (int i = 0; i < n; ++i)
        text += pool[(i * 7 + n) % pool.size()];
    if (!text.isEmpty() && text.back() == u' ')
        text.back() = u'x';
    return text;
}

} // namespace

class TestEString : public QObject {
    Q_OBJECT

private:
    Blowfish fish;

    QString encrypt(QString plain) const
    {
        QString estring;
        fish.EncryptString(plain, estring);
        return estring;
    }
    QString decrypt(const QString& estring) const
    {
        QString plain = QStringLiteral("left over");
        fish.DecryptString(estring, plain);
        return plain;
    }

private slots:
    void initTestCase() { fish.Key(MemoryBlock::FromString(kKey)); }

    void wordForms_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<QString>("form");
        QTest::newRow("zero") << 0u << blanks(5);
        QTest::newRow("2^32-1") << 0xFFFFFFFFu << codes({37, 94, 73, 101, 84});
        QTest::newRow("95") << 95u << QStringLiteral(" !   ");
    }
    void wordForms()
    {
        QFETCH(quint32, word);
        QFETCH(QString, form);
        QString text = QStringLiteral("stale");
        fish.LongToEString(word, text);
        QCOMPARE(text, form);
        QCOMPARE(fish.EStringtoLong(form), word);
    }

    void fiveTildesWrapOnce()
    {
        const quint64 all = 7737809375ull - 1; // 95^5 - 1
        QCOMPARE(fish.EStringtoLong(QStringLiteral("~~~~~")), quint32(all - (1ull << 32)));
    }

    void wordBytesLeastSignificantFirst()
    {
        QString text = QStringLiteral("stale text");
        fish.LongtoString(qint32(0xC3412E01u), text);
        QCOMPARE(text, codes({0x01, 0x2E, 0x41, 0xC3}));
        QCOMPARE(BlowfishAccess::StringToLong(fish, text), 0xC3412E01u);
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("plain");
        for (int n = 0; n <= 17; ++n)
            QTest::addRow("%d characters", n) << sampleText(n);
    }
    void roundTrips()
    {
        QFETCH(QString, plain);
        QString padded = plain;
        QString estring;
        fish.EncryptString(padded, estring);

        QCOMPARE(padded, plain + blanks(int((8 - plain.size() % 8) % 8)));
        QCOMPARE(estring.size(), (plain.size() + 7) / 8 * 10);
        for (qsizetype i = 0; i < estring.size(); ++i) {
            QVERIFY(estring[i].unicode() >= 32 && estring[i].unicode() <= 126);
            if (i % 5 == 4) // the fifth digit of a word
                QVERIFY(estring[i].unicode() <= 84);
        }
        QCOMPARE(decrypt(estring), plain);
    }

    void groupsAreStandardBlocks()
    {
        // c1..c8 travel as the block c4 c3 c2 c1 c8 c7 c6 c5.
        const QString group = QStringLiteral("Zo") + codes({0xE9, 0x20, 0xFF, 0x41, 0x80, 0x7A});
        const QString estring = encrypt(group);

        BF_KEY reference;
        const QByteArray key = kKey.toLatin1();
        BF_set_key(&reference, int(key.size()), reinterpret_cast<const unsigned char*>(key.constData()));
        const QByteArray bytes = group.toLatin1();
        unsigned char block[8] = {uchar(bytes[3]), uchar(bytes[2]), uchar(bytes[1]), uchar(bytes[0]),
                                  uchar(bytes[7]), uchar(bytes[6]), uchar(bytes[5]), uchar(bytes[4])};
        BF_ecb_encrypt(block, block, &reference, BF_ENCRYPT);
        QString left, right;
        fish.LongToEString(qFromBigEndian<quint32>(block), left);
        fish.LongToEString(qFromBigEndian<quint32>(block + 4), right);
        QCOMPARE(estring, left + right);
    }

    void blanksAtTheEndDoNotSurvive()
    {
        QCOMPARE(decrypt(encrypt(QStringLiteral("  a  b   "))), QStringLiteral("  a  b"));
        QCOMPARE(decrypt(encrypt(blanks(8))), QString());
        // Other trailing white space is part of the text.
        QCOMPARE(decrypt(encrypt(QStringLiteral("tab\t"))), QStringLiteral("tab\t"));
    }

    void emptyTexts()
    {
        QString plain;
        QString estring = QStringLiteral("stale");
        fish.EncryptString(plain, estring);
        QCOMPARE(estring, QString());
        QCOMPARE(plain, QString());
        QCOMPARE(decrypt(QString()), QString());
    }

    void shortGroupsAreFilledWithBlanks()
    {
        const QString full = encrypt(QStringLiteral("Montréal area"));
        for (int cut = 11; cut < full.size(); ++cut)
            QCOMPARE(decrypt(full.left(cut)), decrypt(full.left(cut) + blanks(int(full.size() - cut))));

        const QString eight = QStringLiteral("Eight ch");
        QCOMPARE(decrypt(encrypt(eight) + u'x'), eight + decrypt(QStringLiteral("x") + blanks(9)));
    }

    void charactersOutsideTheAlphabetWrap()
    {
        // Code 127 is digit 95, one unit of the next digit; code 31 is -1.
        QCOMPARE(decrypt(codes({127}) + blanks(9)), decrypt(QStringLiteral(" !") + blanks(8)));
        QCOMPARE(decrypt(codes({31, 33}) + blanks(8)), decrypt(QStringLiteral("~") + blanks(9)));
        QVERIFY(decrypt(codes({0x4E2D, 10, 13, 0}) + blanks(6)).size() <= 8);
    }

    void decoderReadsACharacterBeyondU_FFFFAsOne_data()
    {
        // U+10400 stands for the digit value 0x10400 - 32 = 66528, which is
        // 28 + 35 * 95 + 7 * 95^2: the digits "<", "C" and "'".
        QTest::addColumn<QString>("estring");
        QTest::addColumn<QString>("alike");
        QTest::newRow("first of its group") << QStringLiteral("\U00010400") + blanks(9) << QStringLiteral("<C'") + blanks(7);
        QTest::newRow("in the second group")
            << QStringLiteral("0123456789\U00010400") + blanks(9) << QStringLiteral("0123456789<C'") + blanks(7);
    }
    void decoderReadsACharacterBeyondU_FFFFAsOne()
    {
        QFETCH(QString, estring);
        QFETCH(QString, alike);
        QCOMPARE(decrypt(estring), decrypt(alike));
    }

    void aTenthCharacterBeyondU_FFFFStaysInItsGroup()
    {
        // As the fifth digit of its word it weighs 95^4, modulo 2^32.
        QCOMPARE(fish.EStringtoLong(blanks(4) + QStringLiteral("\U00010400")), quint32(66528u * 81450625u));
        QVERIFY(decrypt(blanks(9) + QStringLiteral("\U00010400")).size() <= 8);
    }

    void encoderCountsCharactersAsTheDecoderDoes()
    {
        // Eight characters, nine UTF-16 units: one group and no padding.
        // U+10400 packs like the codes 0x00, 0x04, 0x01 in its own and the two
        // next places; such a character does not come back, as only codes up
        // to 255 belong to the form.
        const QString eight = QStringLiteral("\U00010400abcdefg");
        QString padded = eight;
        QString estring;
        fish.EncryptString(padded, estring);
        QCOMPARE(padded, eight);
        QCOMPARE(estring, encrypt(codes({0x00, 'a' + 0x04, 'b' + 0x01, 'c', 'd', 'e', 'f', 'g'})));
        QCOMPARE(BlowfishAccess::StringToLong(fish, QStringLiteral("\U00010400abc")),
                 BlowfishAccess::StringToLong(fish, codes({0x00, 'a' + 0x04, 'b' + 0x01, 'c'})));

        QString nine = QStringLiteral("\U00010400abcdefgh");
        fish.EncryptString(nine, estring);
        QCOMPARE(nine, QStringLiteral("\U00010400abcdefgh") + blanks(7));
        QCOMPARE(estring.size(), 20);
    }

    void equalGroupsGiveEqualForms()
    {
        const QString estring = encrypt(QStringLiteral("Repeat!!Repeat!!"));
        QCOMPARE(estring.left(10), estring.mid(10));
    }

    void blockModeSettingsPlayNoPart()
    {
        Blowfish chained;
        chained.Key(MemoryBlock::FromString(kKey));
        chained.Mode = 1;
        chained.RandomIV = true;
        chained.SetIVHex(QStringLiteral("0123456789ABCDEF"));
        QString plain = QStringLiteral("Same in every mode"), estring;
        chained.EncryptString(plain, estring);
        QCOMPARE(estring, encrypt(QStringLiteral("Same in every mode")));
    }

    // The beginning of a value deciphers from the beginning of its stored
    // form alone: each group of 8 characters is a block of its own. It is
    // always the beginning of the whole value: blanks before the cut stay
    // when something else follows them, and go with the padding when only
    // blanks follow, however many groups of them; to tell, the groups after
    // the cut are read as long as they hold blanks alone.
    void leadingCharactersDecipherFromTheStartAlone_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("groups");
        const QString long1 = sampleText(5000);
        const QString ann = QStringLiteral("Ann");
        QTest::newRow("a long value, cut at a group") << long1 << 16 << long1.left(16) << false << 2;
        QTest::newRow("a long value, rounded up to whole groups") << long1 << 9 << long1.left(16) << false << 2;
        QTest::newRow("blanks before the cut stay") << (ann + blanks(13) + QStringLiteral("Lee")) << 8
                                                   << (ann + blanks(5)) << false << 3;
        QTest::newRow("blanks over many groups before the text stay")
            << (ann + blanks(100) + QStringLiteral("Lee")) << 8 << (ann + blanks(5)) << false << 13;
        QTest::newRow("blanks to the end go") << (ann + blanks(13)) << 8 << ann << true << 2;
        QTest::newRow("blanks over many groups to the end go") << (ann + blanks(1000)) << 8 << ann << true << 126;
        QTest::newRow("blanks to the end after a cut at a group go")
            << (long1.left(15) + blanks(20)) << 15 << long1.left(15) << true << 5;
        // A beginning that ends in something else is the value's beginning
        // whatever follows: nothing more is read.
        QTest::newRow("a cut after something else, blanks to the end")
            << (long1.left(16) + blanks(20)) << 16 << long1.left(16) << false << 2;
        QTest::newRow("a value shorter than asked") << QStringLiteral("Adams") << 1000 << QStringLiteral("Adams") << true << 1;
        QTest::newRow("a value of just the groups asked") << long1.left(16) << 16 << long1.left(16) << true << 2;
        QTest::newRow("a negative count reads it all") << long1 << -1 << long1 << true << 625;
        QTest::newRow("nothing") << QString() << 8 << QString() << true << 0;
    }
    void leadingCharactersDecipherFromTheStartAlone()
    {
        QFETCH(QString, plain);
        QFETCH(int, characters);
        QFETCH(QString, expected);
        QFETCH(bool, whole);
        QFETCH(int, groups);
        const QString stored = encrypt(plain);
        QString wholeValue;
        fish.DecryptString(stored, wholeValue);
        QString leading = QStringLiteral("left over");
        const qint64 before = fish.GroupsDeciphered;
        QCOMPARE(fish.DecryptLeading(stored, characters, leading), whole);
        QCOMPARE(leading, expected);
        QCOMPARE(fish.GroupsDeciphered - before, qint64(groups));
        // The beginning of the whole value, and all of it when it says so.
        QVERIFY(wholeValue.startsWith(leading));
        if (whole)
            QCOMPARE(leading, wholeValue);

        // Read piecemeal: first the units LeadingUnits says, then more only
        // while the groups read hold blanks alone.
        QList<qsizetype> asked;
        QString piecemeal;
        const bool piecemealWhole = fish.DecryptLeading(
            [&](qsizetype units) {
                asked << units;
                return units < 0 ? stored : stored.left(units);
            },
            characters, piecemeal);
        QCOMPARE(piecemeal, expected);
        QCOMPARE(piecemealWhole, whole);
        QCOMPARE(asked.first(), characters < 0 ? -1 : Blowfish::LeadingUnits(characters));
        QVERIFY(std::is_sorted(asked.begin(), asked.end()));
        // Where no group after the cut was needed, the first read was all.
        if (characters >= 0 && groups <= (characters + 7) / 8)
            QCOMPARE(asked.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestEString)
#include "tst_estring.moc"
