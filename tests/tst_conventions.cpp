// How a directory names its columns, ranks its texts and keys its cipher.
#include "engine/DirectoryConventions.h"

#include <QtTest>

namespace {

QString bytes(std::initializer_list<int> codes)
{
    QString text;
    for (int c : codes)
        text += QChar(char16_t(c));
    return text;
}

} // namespace

class TestConventions : public QObject {
    Q_OBJECT

private slots:
    void names()
    {
        // A run of blanks becomes a run of bars of the same length, so two blanks give two bars
        // rather than one.
        QCOMPARE(directory::BarSpelled(QStringLiteral("Last  Name")), QStringLiteral("Last||Name"));
        QCOMPARE(directory::Caption(QStringLiteral("No|Records|Found")), QStringLiteral("No Records Found"));
        // The order key column is the bar-spelled name with "_I" in front; the same rule gives
        // both columns of the default sort below.
        QCOMPARE(directory::OrderKeyColumn(QStringLiteral("Last Name")), QStringLiteral("_ILast|Name"));
        QCOMPARE(directory::DefaultSort(QStringLiteral("Last Name"), QStringLiteral("Town")),
                 QStringLiteral("[Data].[_ILast|Name], [Data].[_ITown]"));
        // Empty names are not refused: each gives the bare prefix "_I", so the sort clause still
        // names two columns.
        QCOMPARE(directory::DefaultSort(QString(), QString()), QStringLiteral("[Data].[_I], [Data].[_I]"));
        // A closing bracket in a name would end the quoted column and let the rest run as part of
        // the statement, so the whole sort is refused with nullopt instead.
        QCOMPARE(directory::DefaultSort(QStringLiteral("Town"), QStringLiteral("X], (SELECT 1) AS [Y")), std::nullopt);
    }

    // Whatever a table, column or key is called, it never changes what a
    // statement does: a name that brackets cannot hold gives none.
    void quoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("literal");
        // Stands for an empty optional; quoting() maps nullopt to this same text with value_or, so
        // one column can hold either outcome.
        const QString none = QStringLiteral("(none)");
        QTest::newRow("plain") << "Phones" << "[Phones]" << "'Phones'";
        QTest::newRow("blanks and bars") << "Related Links|2" << "[Related Links|2]" << "'Related Links|2'";
        // Inside brackets both kinds of quote stay as they are; in a literal each single quote is
        // doubled, so "O'Hara" gives 'O''Hara'.
        QTest::newRow("quotes") << "O'Hara \"x\"" << "[O'Hara \"x\"]" << "'O''Hara \"x\"'";
        QTest::newRow("opening bracket") << "a[b" << "[a[b]" << "'a[b'";
        // A closing bracket cannot be held by brackets, so there is no name, but the same text is
        // an ordinary literal.
        QTest::newRow("closing bracket") << "T] ; DROP TABLE DATA; --" << none << "'T] ; DROP TABLE DATA; --'";
        // A NUL gives neither a name nor a literal.
        QTest::newRow("NUL") << QStringLiteral("T") + QChar(0) + QStringLiteral("x") << none << none;
    }
    void quoting()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, literal);
        QCOMPARE(directory::QuoteName(text).value_or(QStringLiteral("(none)")), name);
        QCOMPARE(directory::QuoteLiteral(text).value_or(QStringLiteral("(none)")), literal);
    }

    void ordering_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("higher");
        QTest::newRow("letters") << "adams" << "Baker";
        QTest::newRow("prefix first") << "Bak" << "baker";
        // The blank ranks below every letter, so "VAN DAM" comes before "VANDAM" at the fourth
        // character.
        QTest::newRow("blank before letters") << "Van Dam" << "Vandam";
        // Ranking follows codes, not the alphabet of a language: É (U+00C9) ranks above Z.
        QTest::newRow("accents after ASCII") << "Zeller" << QStringLiteral("\u00C9mile");
        QTest::newRow("by code point") << QStringLiteral("\u00E9a") << QStringLiteral("\u00FCa");
    }
    void ordering()
    {
        QFETCH(QString, lower);
        QFETCH(QString, higher);
        // Both directions are checked, so the comparison must be antisymmetric as well as ranking
        // the pair correctly.
        QVERIFY(directory::CompareOrderText(directory::OrderText(lower), directory::OrderText(higher)) < 0);
        QVERIFY(directory::CompareOrderText(directory::OrderText(higher), directory::OrderText(lower)) > 0);
    }

    void orderTextIgnoresTheLocale()
    {
        // The current default is kept and put back before any check, so a failing QCOMPARE, which
        // returns at once, cannot leave the Turkish default set for later tests.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Turkish));
        // A Turkish upper-casing would turn i into a dotted capital İ; OrderText must give the
        // plain I.
        const QString turkish = directory::OrderText(QStringLiteral("iz"));
        QLocale::setDefault(before);
        QCOMPARE(turkish, QStringLiteral("IZ"));
        QCOMPARE(directory::CompareOrderText(directory::OrderText(QStringLiteral("M\u00fcller")),
                                             directory::OrderText(QStringLiteral("M\u00dcLLER"))), 0);
    }

    // A long value upper-cases as a short one does, piece by piece or not:
    // ß into SS, characters beyond U+FFFF whole, wherever the pieces end.
    void orderTextOfALongValue()
    {
        // Each of these changes length or width when raised: ß grows to SS, ŉ to two characters, ÿ
        // and µ leave Latin-1, and two are surrogate pairs.
        const QString characters[] = {QStringLiteral("a"), QStringLiteral("\u00df"), QStringLiteral("\U0001D41A"),
                                      QStringLiteral("\U00010428"), QStringLiteral("\u00ff"), QStringLiteral("\u00b5"),
                                      QStringLiteral("\u0149"), QStringLiteral(" ")};
        QString value;
        // The index (i * 5 + i / 7) % 8 mixes neighbours so that pieces end after different
        // characters: i = 0 gives "a", i = 1 gives "µ", i = 7 gives (35 + 1) % 8 = 4, "ÿ". The
        // loop stops at 5000 UTF-16 units or just beyond.
        for (int i = 0; value.size() < 5000; ++i)
            value += characters[(i * 5 + i / 7) % 8];
        // QString::toUpper applies full case mapping and does not depend on the locale, so it
        // serves as the reference.
        QCOMPARE(directory::OrderText(value), value.toUpper());
        // Two hundred thousand ß: twice as many S.
        QCOMPARE(directory::OrderText(QString(200000, u'\u00df')), QString(400000, u'S'));
    }

    // Names as SQLite compares them: A to Z match a to z, nothing else
    // matches but itself; the order is that of the names in capitals.
    void namesAsSQLiteComparesThem_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("begins"); // a begins with b
        // Four ASCII letters followed by a million ß, long enough to compare with a short name.
        const QString longName = QStringLiteral("DATA") + QString(1000000, u'\u00df');
        QTest::newRow("A to Z in either case") << "Data" << "dATA" << 0 << true;
        // Only ASCII letters are folded: at the fifth character ß (0xDF) meets S (0x53), so the
        // value 1 follows from the raw codes.
        QTest::newRow("ß is not SS") << QStringLiteral("Stra\u00dfe") << "STRASSE" << 1 << false;
        QTest::newRow("\u00e9 is not \u00c9")
            << QStringLiteral("\u00e9t\u00e9") << QStringLiteral("\u00c9T\u00c9") << 1 << false;
        QTest::newRow("the Kelvin sign is not K") << QStringLiteral("_I\u212AEY") << "_IKEY" << 1 << false;
        QTest::newRow("the dotless i is not I") << QStringLiteral("_\u0131KEY") << "_IKEY" << 1 << false;
        // In capitals "_X" ranks above "Y" because '_' (0x5F) is above 'Y' (0x59); in small
        // letters the order would be reversed.
        QTest::newRow("capitals order: _ after the letters") << "_x" << "Y" << 1 << false;
        QTest::newRow("a beginning first") << "Dat" << "data" << -1 << false;
        QTest::newRow("a long name against its beginning") << longName << "data" << 1 << true;
        QTest::newRow("a long name against itself in small letters") << longName << longName.toLower() << 0 << true;
        QTest::newRow("a long name of nothing") << longName << "Nowhere" << -1 << false;
    }
    void namesAsSQLiteComparesThem()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(directory::CompareNames(a, b), order);
        // Swapping the arguments must negate the result, so 0 stays 0.
        QCOMPARE(directory::CompareNames(b, a), -order);
        QCOMPARE(directory::SameName(a, b), order == 0);
        // Raising a first must not change whether the names match.
        QCOMPARE(directory::SameName(directory::NameInCapitals(a), b), order == 0);
        QTEST(directory::NameStartsWith(a, b), "begins");
        // b is found at index 2, just after the prefix "x ", exactly when a begins with b.
        QTEST(directory::FindInName(QStringLiteral("x ") + a, b) == 2, "begins");
    }

    void namesInCapitals()
    {
        // Only a to z are raised; ß, é, digits, the blank and '_' are left as they are.
        QCOMPARE(directory::NameInCapitals(QStringLiteral("Stra\u00dfe \u00e9t\u00e9 az_09")),
                 QStringLiteral("STRA\u00dfE \u00e9T\u00e9 AZ_09"));
        QCOMPARE(directory::SameName(QStringLiteral("sElEcT"), QLatin1StringView("SELECT")), true);
        // Long s (U+017F) raises to S in Unicode, but here it matches only itself.
        QCOMPARE(directory::SameName(QStringLiteral("\u017FELECT"), QLatin1StringView("SELECT")), false);
        // The search ignores the case of ASCII letters and returns the index of the first match,
        // here 3 in "bigint", or -1 when there is none.
        QCOMPARE(directory::FindInName(u"bigint unsigned", u"INT"), 3);
        QCOMPARE(directory::FindInName(u"BLOB", u"INT"), -1);
    }

    void fieldKey_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("key");
        // One character each: it is used in every step while both counters climb.
        QTest::newRow("single characters") << "A" << "B"
            << bytes({166, 166, 76, 241, 151, 61, 226, 136, 46, 211, 121, 31, 196, 106, 16, 181});
        // A missing character counts as 0, so every product is 0.
        QTest::newRow("first empty") << "" << "Town" << QString(16, QChar(1));
        // With both empty every product is 0 too, so the key is the same as when only the first is
        // empty.
        QTest::newRow("both empty") << "" << "" << QString(16, QChar(1));
        // Sixteen characters or more never move the counters: (a * b * 2) mod 255 + 1.
        QTest::newRow("long values") << "AAAAAAAAAAAAAAAAxyz" << "BBBBBBBBBBBBBBBBB"
            << QString(16, QChar(166));
        // A character beyond U+FFFF is one character, its code the code point.
        QTest::newRow("one character beyond U+FFFF") << QStringLiteral("\U00010400") << "B"
            << bytes({151, 151, 46, 196, 91, 241, 136, 31, 181, 76, 226, 121, 16, 166, 61, 211});
        QTest::newRow("emoji among letters") << QStringLiteral("Name \U0001F600") << "Vorname"
            << bytes({157, 115, 118, 36, 89, 42, 202, 37, 202, 157, 56, 212, 94, 26, 206, 202});
        QTest::newRow("emoji alone twice") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600")
            << bytes({122, 122, 242, 107, 228, 93, 213, 79, 199, 64, 185, 50, 170, 36, 156, 21});
    }
    void fieldKey()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, key);
        // For "long values", 'A' (65) and 'B' (66) give (65 * 66 * 2) mod 255 + 1 = 166, the
        // character repeated sixteen times.
        QCOMPARE(directory::convKey(first, second), key);
    }

    void fieldKeyOfTypicalCaptions()
    {
        const QString key = directory::convKey(QStringLiteral("Last Name"), QStringLiteral("First Name"));
        QCOMPARE(key.size(), 16);
        // The + 1 after mod 255 keeps every character in 1..255, never 0.
        for (QChar c : key)
            QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
        // The same pair always gives the same key.
        QCOMPARE(directory::convKey(QStringLiteral("Last Name"), QStringLiteral("First Name")), key);
        // The second value changes the key too, not the first alone.
        QVERIFY(directory::convKey(QStringLiteral("Last Name"), QStringLiteral("Town")) != key);
        // Equal values are allowed.
        QCOMPARE(directory::convKey(QStringLiteral("Town"), QStringLiteral("Town")).size(), 16);
    }

    void fieldKeyOfWideCharacters()
    {
        // Products of codes from 8192 up wrap; every byte still fits 0..255.
        const QString key = directory::convKey(QString(3, QChar(0xFFFF)), QString(2, QChar(0x7FFF)));
        QCOMPARE(key.size(), 16);
        // Only the upper bound is checked here.
        for (QChar c : key)
            QVERIFY(c.unicode() <= 255);
    }
};

QTEST_GUILESS_MAIN(TestConventions)
#include "tst_conventions.moc"
