// Reading the directory's UTF-8 files strictly: a byte that breaks the form
// is found where it stands, a sequence cut at the very end included. And the
// characters of a text as code points, as the cipher's key and the stored
// texts count them.
#include "platform/TextEncoding.h"

#include <QtTest>

// Each *_data slot fills a table of named rows, and the test slot of the same name runs once per
// row, reading that row's columns with QFETCH.
class TestTextEncoding : public QObject {
    Q_OBJECT

private slots:
    void strictUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");       // when the bytes are UTF-8
        // An offset into the bytes as given, so a byte-order mark's three bytes still count (see
        // the last row).
        QTest::addColumn<qsizetype>("firstBad"); // -1 when they are

        QTest::newRow("empty") << QByteArray() << QString() << qsizetype(-1);
        QTest::newRow("one to four bytes")
            << QByteArray("a\xc3\xa9\xe2\x82\xac\xf0\x90\x90\x80") << QStringLiteral("a\u00e9\u20ac\U00010400")
            << qsizetype(-1);
        QTest::newRow("highest code point") << QByteArray("\xf4\x8f\xbf\xbf") << QStringLiteral("\U0010FFFF")
                                            << qsizetype(-1);
        QTest::newRow("byte-order mark dropped") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("x") << qsizetype(-1);
        // Only a mark at the very start is dropped; one later in the text stays as U+FEFF.
        QTest::newRow("byte-order mark later kept") << QByteArray("x\xef\xbb\xbf") << QStringLiteral("x\ufeff")
                                                    << qsizetype(-1);

        // A cut sequence is reported at its lead byte (offset 2), not at the end where the bytes
        // run out.
        QTest::newRow("two bytes cut at the end") << QByteArray("ab\xc3") << QString() << qsizetype(2);
        QTest::newRow("four bytes cut at the end") << QByteArray("ab\xf0\x9f\x98") << QString() << qsizetype(2);
        // The newline is no continuation byte, so the three-byte sequence begun at offset 1 fails
        // there.
        QTest::newRow("cut before a line end") << QByteArray("a\xe2\x82\nb") << QString() << qsizetype(1);
        QTest::newRow("lone continuation byte") << QByteArray("ok\x80") << QString() << qsizetype(2);
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << QString() << qsizetype(1);
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << QString() << qsizetype(0);
        // These bytes would encode U+D800, a surrogate, which UTF-8 may not carry.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QString() << qsizetype(0);
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QString() << qsizetype(0);
        QTest::newRow("Mac Roman letters") << QByteArray("caf\x8e") << QString() << qsizetype(3);
        QTest::newRow("after a byte-order mark") << QByteArray("\xef\xbb\xbf\xff") << QString() << qsizetype(3);
    }
    void strictUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(qsizetype, firstBad);
        qsizetype bad = -1;
        // The decoder writes the offset of the first bad byte into `bad`, or leaves -1.
        const std::optional<QString> decoded = platform::DecodeStrictUtf8(bytes, &bad);
        QCOMPARE(bad, firstBad);
        // There is no text exactly when a bad byte was found.
        QCOMPARE(decoded.has_value(), firstBad < 0);
        if (decoded)
            QCOMPARE(*decoded, text);
    }

    void codePoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<uint>>("codes");
        QTest::newRow("basic plane") << QStringLiteral("a\u00e9\u540d") << QList<uint>{0x61, 0xE9, 0x540D};
        QTest::newRow("pair") << QStringLiteral("x\U0001F600y") << QList<uint>{0x78, 0x1F600, 0x79};
        // An unpaired surrogate comes out as its own code unit value, not dropped or replaced.
        QTest::newRow("lone high surrogate at the end") << QString(QChar(0xD83D)) << QList<uint>{0xD83D};
        // A low surrogate before a high one is no pair, so each stays a code point of its own.
        QTest::newRow("low before high") << (QString(QChar(0xDE00)) + QChar(0xD83D)) << QList<uint>{0xDE00, 0xD83D};
    }
    void codePoints()
    {
        QFETCH(QString, text);
        QFETCH(QList<uint>, codes);
        const std::u32string found = platform::CodePoints(text);
        // The found code points are copied into a list so that QCOMPARE can set them beside the
        // expected ones.
        QCOMPARE(QList<uint>(found.begin(), found.end()), codes);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
