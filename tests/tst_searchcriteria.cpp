// How a field's values are kept: the value list, the rows that show it, and
// where a further row of a field goes.
#include "search/SearchCriteria.h"
#include "search/SearchField.h"

#include <QtTest>

// Checks the criteria helpers on their own: row texts, quoted value lists, removal by position,
// and where a field's further row goes.
class TestSearchCriteria : public QObject {
    Q_OBJECT

private slots:
    void rowTexts()
    {
        QCOMPARE(criteria::WhereRow(QStringLiteral("City"), QStringLiteral("Boston")), QStringLiteral("Where City = Boston"));
        QCOMPARE(criteria::OrRow(QStringLiteral("City"), QStringLiteral("Salem")),
                 QStringLiteral("     OR City = Salem"));
        // AsWhereRow replaces the leading "     OR" of a row with "Where", keeping the field and
        // its value.
        QCOMPARE(criteria::AsWhereRow(QStringLiteral("     OR City = Salem")), QStringLiteral("Where City = Salem"));
    }

    void valueLists_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("pieces");

        QTest::newRow("one value") << QStringList{QStringLiteral("Boston")} << QStringLiteral("\"Boston\"")
                                   << QStringList{QStringLiteral("\"Boston\"")};
        QTest::newRow("three values")
            << QStringList{QStringLiteral("Boston"), QStringLiteral("Salem"), QStringLiteral("Quincy")}
            << QStringLiteral("\"Boston\", \"Salem\", \"Quincy\"")
            << QStringList{QStringLiteral("\"Boston\""), QStringLiteral("\"Salem\""), QStringLiteral("\"Quincy\"")};
        QTest::newRow("a comma and a blank inside a value")
            << QStringList{QStringLiteral("Smith, John"), QStringLiteral("Lee")}
            << QStringLiteral("\"Smith, John\", \"Lee\"")
            << QStringList{QStringLiteral("\"Smith, John\""), QStringLiteral("\"Lee\"")};
        // A typed range keeps its inner quotes, so A"-"C stays one piece; a value ending in a
        // quote gets the closing quote after it, leaving two quotes at the end.
        QTest::newRow("a range and a value ending in a quote")
            << QStringList{QStringLiteral("A\"-\"C"), QStringLiteral("x\"")}
            << QStringLiteral("\"A\"-\"C\", \"x\"\"")
            << QStringList{QStringLiteral("\"A\"-\"C\""), QStringLiteral("\"x\"\"")};
    }

    void valueLists()
    {
        QFETCH(QStringList, values);
        QString list;
        for (const QString& value : values) {
            // Each value passes CanHold before it is appended, so every list built here is one
            // that Pieces can split back into the same values.
            QVERIFY(criteria::CanHold(value));
            list = criteria::Appended(list, value);
        }
        QTEST(list, "list");
        // Pieces keeps each value's quotes, and a comma inside quotes does not split a piece.
        QTEST(criteria::Pieces(list), "pieces");
    }

    void removingAValue_data()
    {
        // k counts values from 1; 4 lies past the three-value list, which then comes back
        // unchanged.
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("list");

        QTest::newRow("the first") << 1 << QStringLiteral("\"Smith, John\", \"Quincy\"");
        QTest::newRow("the second, which holds a comma and a blank") << 2 << QStringLiteral("\"Boston\", \"Quincy\"");
        QTest::newRow("the last") << 3 << QStringLiteral("\"Boston\", \"Smith, John\"");
        QTest::newRow("beyond the list") << 4 << QStringLiteral("\"Boston\", \"Smith, John\", \"Quincy\"");
    }

    void removingAValue()
    {
        QFETCH(int, k);
        QTEST(criteria::WithoutValue(QStringLiteral("\"Boston\", \"Smith, John\", \"Quincy\""), k), "list");
        // Removing the only value gives an empty string, not a pair of quotes.
        QCOMPARE(criteria::WithoutValue(QStringLiteral("\"Boston\""), 1), QString());
    }

    // A value the list cannot hold whole: it would be read back as two.
    void valuesTheListCannotHold_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("a quote and a comma inside") << QStringLiteral("a\",b");
        QTest::newRow("a quote and a comma at the end") << QStringLiteral("a\",");
        QTest::newRow("a comma at the start") << QStringLiteral(",a");
    }

    void valuesTheListCannotHold()
    {
        QFETCH(QString, value);
        QVERIFY(!criteria::CanHold(value));
    }

    void whereRowsGo()
    {
        SearchField city, name;
        using Rows = QList<const SearchField*>;
        // Below the field's last row, above the next field's rows.
        QCOMPARE(criteria::OrRowIndex(Rows{&city, &city, &name}, &city), 2);
        // With rows name, city, name the new city row goes to index 2, just under the only city
        // row and above the second name row.
        QCOMPARE(criteria::OrRowIndex(Rows{&name, &city, &name}, &city), 2);
        // At the end when the field's rows are the last.
        QCOMPARE(criteria::OrRowIndex(Rows{&name, &city}, &city), 2);
        // The value a row holds: one more than its field's rows directly above.
        QCOMPARE(criteria::ValueNumber(Rows{&name, &city, &city, &city}, 3, &city), 3);
        QCOMPARE(criteria::ValueNumber(Rows{&name, &city, &city}, 1, &city), 1);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSearchCriteria)
#include "tst_searchcriteria.moc"
