// File URLs for the system's URL opener: escaped names, and reading a URL
// back into the item it names.
#include "platform/TextEncoding.h"
#include "render/FileURLConverter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kPrefix = QStringLiteral("file://localhost/Volumes");

QString macRoman(const char* bytes)
{
    return platform::Decode(QByteArray(bytes), platform::Encoding::MacRoman);
}

QString code(int c)
{
    return QString(QChar(char16_t(c)));
}

} // namespace

class TestFileURL : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;
    FolderItem mExternal; // Media/External in the temporary folder
    FolderItem mPage;     // e_map.htm in it

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        QVERIFY(QDir(mDir.path()).mkpath(QStringLiteral("Media/External")));
        mExternal = FolderItem(mDir.filePath(QStringLiteral("Media/External")));
        mPage = mExternal.Child(QStringLiteral("e_map.htm"));
        QFile page(mPage.NativePath());
        // Opening the page for writing creates it as an empty file, so mPage names an item that
        // exists when the URLs in urlsReadBack are read back.
        QVERIFY(page.open(QIODevice::WriteOnly));
        // The temporary folder's own names need no escape, so URLs can be
        // compared whole.
        QCOMPARE(FileURLConverter(FolderItem()).ConvertToSafe(mDir.path()).replace(QStringLiteral("%2F"), QStringLiteral("/")),
                 mDir.path());
    }

    // The rows set the escape rule: the sixteen listed characters and codes 0 to 30 are escaped,
    // while codes 31 and 127 pass through. A name whose characters all fit in Latin-1 is escaped
    // one byte per character, so é becomes %E9. A name with any character beyond Latin-1 is
    // escaped whole as UTF-8, so é then becomes %C3%A9.
    void convertToSafe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain name") << QStringLiteral("e_map.htm") << QStringLiteral("e_map.htm");
        QTest::newRow("blank") << QStringLiteral("a b") << QStringLiteral("a%20b");
        QTest::newRow("slash stays inside the step") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
        QTest::newRow("percent sign") << QStringLiteral("100%") << QStringLiteral("100%25");
        QTest::newRow("Mac Roman e acute (142)") << macRoman("\x8e") << QStringLiteral("%E9");
        QTest::newRow("Mac Roman y diaeresis (216)") << macRoman("\xd8") << QStringLiteral("%FF");
        QTest::newRow("code 30 is escaped") << code(30) << QStringLiteral("%1E");
        QTest::newRow("code 31 is not") << code(31) << code(31);
        QTest::newRow("code 127 is not") << code(127) << code(127);
        QTest::newRow("code 0") << code(0) << QStringLiteral("%00");
        // Each escape is the character's code in two upper-case hex digits: a blank (0x20) gives
        // %20 and a tilde (0x7E) gives %7E.
        QTest::newRow("the sixteen escaped characters") << QStringLiteral(" <>\"#%{}|\\/^~[]'")
                                                        << QStringLiteral("%20%3C%3E%22%23%25%7B%7D%7C%5C%2F%5E%7E%5B%5D%27");
        QTest::newRow("characters left as they are") << QStringLiteral("?&=+:@`!$()*,-.;_aZ09")
                                                     << QStringLiteral("?&=+:@`!$()*,-.;_aZ09");
        QTest::newRow("in Latin-1, not in Mac Roman") << code(0xD0) << QStringLiteral("%D0");
        // œ lies outside Latin-1, so the name goes as UTF-8 and its two bytes C5 93 are escaped.
        QTest::newRow("in Mac Roman, not in Latin-1: UTF-8 escaped") << QStringLiteral("\u0153")
                                                                     << QStringLiteral("%C5%93");
        QTest::newRow("in neither: UTF-8 escaped") << QStringLiteral("\u20ac") << QStringLiteral("%E2%82%AC");
        QTest::newRow("a name ISO Latin-1 cannot carry goes whole in UTF-8")
            << QStringLiteral("caf\u00e9 \u20ac") << QStringLiteral("caf%C3%A9%20%E2%82%AC");
        QTest::newRow("beyond the basic plane") << QString::fromUtf8("\xf0\x9f\x98\x80")
                                                << QStringLiteral("%F0%9F%98%80");
    }

    // Each row is checked both ways, so ConvertFromSafe must give back the exact name from the
    // expected text. A new row must therefore read back without ambiguity.
    void convertToSafe()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const FileURLConverter converter{FolderItem()};
        QCOMPARE(converter.ConvertToSafe(name), expected);
        QCOMPARE(converter.ConvertFromSafe(expected), name);
    }

    // A percent sign without two hex digits after it stays as it is. As the rows show, decoded
    // bytes are read as UTF-8 only when they form valid UTF-8 beyond Latin-1. Otherwise each byte
    // becomes the Latin-1 character of its value, so %C3%A9 gives Ã© and not é.
    void convertFromSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Lower-case hex digits are read too, and %2f gives a slash because escapes are undone
        // after the text is taken as one name.
        QTest::newRow("escapes in either case") << QStringLiteral("a%20b%2fc") << QStringLiteral("a b/c");
        QTest::newRow("a lone percent sign") << QStringLiteral("%") << QStringLiteral("%");
        QTest::newRow("one digit at the end") << QStringLiteral("100%2") << QStringLiteral("100%2");
        QTest::newRow("no hexadecimal digits") << QStringLiteral("%zz1") << QStringLiteral("%zz1");
        QTest::newRow("percent sign after an escape") << QStringLiteral("%41%") << QStringLiteral("A%");
        QTest::newRow("UTF-8 of a Latin-1 letter stays two letters") << QStringLiteral("%C3%A9")
                                                                      << QStringLiteral("\u00c3\u00a9");
        QTest::newRow("UTF-8 beyond Latin-1 is read as UTF-8") << QStringLiteral("%DF%AE") << QStringLiteral("\u07ee");
        QTest::newRow("a broken UTF-8 sequence stays bytes") << QStringLiteral("%E2%82") << QStringLiteral("\u00e2\u0082");
    }

    void convertFromSafe()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FileURLConverter(FolderItem()).ConvertFromSafe(text), expected);
    }

    // The name gathers every Mac Roman character that is one code unit at or below 0xFF, so it
    // always takes the one-byte-per-character Latin-1 path. It must then survive the round trip
    // unchanged.
    void macRomanNamesInLatin1RoundTrip()
    {
        const FileURLConverter converter{FolderItem()};
        QString name;
        // Byte 0 is skipped because a one-byte array holding 0 reads as an empty C string through
        // constData, so macRoman would see no byte at all.
        for (int byte = 1; byte < 256; ++byte) {
            const QString character = macRoman(QByteArray(1, char(byte)).constData());
            if (character.size() == 1 && character[0].unicode() <= 0xFF)
                name += character;
        }
        QCOMPARE(converter.ConvertFromSafe(converter.ConvertToSafe(name)), name);
    }

    // str2hex gives the first character's code as two upper-case digits from Table; "Ab" gives 41
    // and b is ignored. hex2str reads two digits in either case back into one character.
    void str2hexAndHex2str()
    {
        const FileURLConverter converter{FolderItem()};
        QCOMPARE(converter.Table, QStringLiteral("0123456789ABCDEF"));
        QCOMPARE(converter.str2hex(code(10)), QStringLiteral("0A"));
        QCOMPARE(converter.str2hex(code(255)), QStringLiteral("FF"));
        QCOMPARE(converter.str2hex(QStringLiteral("Ab")), QStringLiteral("41"));
        QCOMPARE(converter.hex2str(QStringLiteral("41")), QStringLiteral("A"));
        QCOMPARE(converter.hex2str(QStringLiteral("ff")), code(255));
    }

    void urlForNames()
    {
        const FileURLConverter converter{FolderItem()};
        const QStringList page{QStringLiteral("CD"), QStringLiteral("Media"), QStringLiteral("External"),
                               QStringLiteral("e_map.htm")};
        QCOMPARE(converter.URLForNames(page, false), kPrefix + QStringLiteral("/CD/Media/External/e_map.htm"));
        QCOMPARE(converter.URLForNames(page.mid(0, 3), true), kPrefix + QStringLiteral("/CD/Media/External/"));
        QCOMPARE(converter.URLForNames({QStringLiteral("My CD"), QStringLiteral("caf\u00e9")}, false),
                 kPrefix + QStringLiteral("/My%20CD/caf%E9"));
    }

    void urlOfAFolderItem()
    {
        // The root volume's name is empty: its URLs carry "//" after the prefix.
        const FileURLConverter file(mPage);
        // mDir.path() begins with a slash, so the prefix, the added slash and the path give "//"
        // before the folder names. File stays null when the converter is built from an item.
        QCOMPARE(file.URL, kPrefix + u'/' + mDir.path() + QStringLiteral("/Media/External/e_map.htm"));
        QVERIFY(file.File.IsNull());

        const FileURLConverter folder(mExternal);
        QCOMPARE(folder.URL, kPrefix + u'/' + mDir.path() + QStringLiteral("/Media/External/"));
        QVERIFY(folder.File.IsNull());

        // "/" is the root volume itself: its empty name and its empty path leave only the "//".
        const FileURLConverter root(FolderItem(QStringLiteral("/")));
        QCOMPARE(root.URL, kPrefix + QStringLiteral("//"));
    }

    void noItemGivesNoURL()
    {
        const FileURLConverter converter{FolderItem()};
        QCOMPARE(converter.URL, QString());
        QVERIFY(converter.File.IsNull());
    }

    // An empty path column means the URL must resolve to a null File, whose NativePath compares
    // equal to an empty QString.
    void urlsReadBack_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path"); // empty for no item

        const QString dir = mDir.path();
        QTest::newRow("a page as this class writes it")
            << FileURLConverter(mPage).URL << dir + QStringLiteral("/Media/External/e_map.htm");
        QTest::newRow("a folder as this class writes it") << FileURLConverter(mExternal).URL
                                                          << dir + QStringLiteral("/Media/External");
        // %C3 alone is no valid UTF-8, so it is read as the Latin-1 byte Ã.
        QTest::newRow("escaped names") << kPrefix + QStringLiteral("//tmp/a%20b%C3") << QStringLiteral("/tmp/a b\u00c3");
        QTest::newRow("scheme in upper case") << QStringLiteral("FILE://localhost/Volumes//tmp") << QStringLiteral("/tmp");
        // In the plain layout the volume name is the fourth slash-separated field. Here that field
        // is empty, naming the root volume, so the path after it stands as given.
        QTest::newRow("plain layout: volume in field 4") << QStringLiteral("file://localhost//tmp/x")
                                                         << QStringLiteral("/tmp/x");
        // CD matches no volume, so volume 0 is used and the CD step is dropped, leaving
        // /Media/e.htm.
        QTest::newRow("plain layout: an unknown volume falls back to volume 0")
            << QStringLiteral("file://localhost/CD/Media/e.htm") << QStringLiteral("/Media/e.htm");
        QTest::newRow("plain layout: the first name of file:/// is taken for a volume")
            << QStringLiteral("file:///tmp/x") << QStringLiteral("/x");
        QTest::newRow("Volumes layout: an unknown volume falls back to volume 0")
            << kPrefix + QStringLiteral("/CD/Media/e.htm") << QStringLiteral("/Media/e.htm");
        // Decoded, %2F would put a slash inside one step and ".." would climb a folder. Each gives
        // no item rather than a path elsewhere.
        QTest::newRow("an escaped slash names no item") << kPrefix + QStringLiteral("//tmp/a%2Fb") << QString();
        QTest::newRow("a step up names no item") << kPrefix + QStringLiteral("//tmp/../etc") << QString();
        QTest::newRow("not a file URL") << QStringLiteral("http://localhost/Volumes//tmp") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    // The constructor taking a URL and true keeps the URL exactly as given and resolves File from
    // it. Table is checked to show that this constructor sets the hex table as well.
    void urlsReadBack()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        const FileURLConverter converter(url, true);
        QCOMPARE(converter.URL, url);
        QCOMPARE(converter.Table, QStringLiteral("0123456789ABCDEF"));
        QCOMPARE(converter.File.NativePath(), path);
    }
};

// The tests need no GUI, so they run without creating a QApplication.
QTEST_APPLESS_MAIN(TestFileURL)
#include "tst_fileurl.moc"
