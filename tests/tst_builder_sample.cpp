// The sample directory as the build lays it out on the disc: its database
// holds what the program's search, grid and detail pages will look for.
#include "support/TestServices.h"

#include "cipher/Blowfish.h"
#include "engine/DirectoryConventions.h"
#include "engine/VDatabase.h"
#include "search/SearchCriteria.h"
#include "search/SearchSQL.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace directory;

namespace {

const QString kDisc = QStringLiteral(VANTORRA_DISC_DIR);

QByteArray fileBytes(const QString& relativePath)
{
    QFile file(QDir(kDisc).filePath(relativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBuilderSample : public QObject {
    Q_OBJECT

private:
    VDatabase mDb;
    Blowfish mFish;

    // The plain values of one column of a table, in row order.
    QStringList values(const QString& table, const QString& storedColumn)
    {
        QStringList plain;
        const VCursorPtr cursor = mDb.SqlSelect(QStringLiteral("SELECT [%1] FROM [%2]").arg(storedColumn, table));
        if (!cursor)
            return {};
        for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord()) {
            QString value;
            mFish.DecryptString(cursor->Field(1)->GetString(), value);
            plain << value;
        }
        return plain;
    }

    QString applicationValue(const QString& key)
    {
        const VCursorPtr cursor =
            mDb.SqlSelect(QStringLiteral("SELECT [Value] FROM [Application] WHERE [Key] = '%1'").arg(key));
        return cursor ? cursor->Field(QStringLiteral("Value"))->GetString() : QString();
    }

private slots:
    void initTestCase()
    {
        // The settings file names the database the program opens.
        QCOMPARE(fileBytes(QStringLiteral("vt.ini")),
                 QByteArray("DatabaseFolder=Data\rDatabaseFile=Orvanne.vdb\rMediaFolder=Media\r"));
        mDb.Open(FolderItem(QDir(kDisc).filePath(QStringLiteral("Data/Orvanne.vdb"))));
        QCOMPARE(mDb.ErrNumber(), 0);
        mFish.Key(MemoryBlock::FromString(
            convKey(applicationValue(QStringLiteral("DefaultSort1")), applicationValue(QStringLiteral("DefaultSort2")))));
    }

    // A search lists its entries in the default order. By a range of a
    // field outside that order, the engine reads them from an index in that
    // order and sorts nothing; the places of a related table it tests in an
    // index too, without reading their rows.
    void searchesReadTheirEntriesInTheDefaultOrder_data()
    {
        QTest::addColumn<QString>("tables");
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<QStringList>("plan");
        QTest::newRow("a range of a field outside the default order")
            << "[DATA]"
            << "( ( ([DATA].[_IRegion] BETWEEN 2 AND 11 AND [DATA].[_IRegion] = CAST([DATA].[_IRegion] AS INTEGER)) ) )"
            << QStringList{"SCAN DATA USING COVERING INDEX DATA:search order"};
        QTest::newRow("a beginning and a value of a related table")
            << "[LANGUAGES], [DATA]"
            << "[DATA].[_IKEY] = [LANGUAGES].[_IKEY] AND ( ( ([LANGUAGES].[_ILanguage] = 5) ) AND ( "
               "([DATA].[_ILast|Name] BETWEEN 100 AND 200 AND [DATA].[_ILast|Name] = CAST([DATA].[_ILast|Name] AS "
               "INTEGER)) ) )"
            << QStringList{"SEARCH DATA USING COVERING INDEX DATA:search order (_ILast|Name>? AND _ILast|Name<?)",
                           "SEARCH LANGUAGES USING COVERING INDEX Languages:search order (_IKEY=? AND _ILanguage=?)"};
        // Found by a related table alone, the entries are looked up by their
        // key and sorted, all in indexes: no row is read.
        QTest::newRow("a value of a related table alone")
            << "[LANGUAGES], [DATA]"
            << "[DATA].[_IKEY] = [LANGUAGES].[_IKEY] AND ( ( ([LANGUAGES].[_ILanguage] = 5) ) )"
            << QStringList{"SEARCH LANGUAGES USING COVERING INDEX Languages:_ILanguage (_ILanguage=?)",
                           "SEARCH DATA USING COVERING INDEX DATA:default order by key (_IKEY=?)",
                           "USE TEMP B-TREE FOR ORDER BY"};
    }

    void searchesReadTheirEntriesInTheDefaultOrder()
    {
        QFETCH(QString, tables);
        QFETCH(QString, conditions);
        const VCursorPtr plan = mDb.SqlSelect(QStringLiteral("EXPLAIN QUERY PLAN SELECT [DATA].rowid FROM %1 WHERE %2 "
                                                             "ORDER BY [Data].[_ILast|Name], [Data].[_IFirst|Name]")
                                                  .arg(tables, conditions));
        QVERIFY(plan);
        QStringList steps;
        for (bool more = plan->FirstRecord(); more; more = plan->NextRecord())
            steps << plan->Field(QStringLiteral("detail"))->GetString();
        QTEST(steps, "plan");
    }

    void holdsTwoThousandEntries()
    {
        const QStringList lastNames = values(QStringLiteral("DATA"), QStringLiteral("Last|Name"));
        QCOMPARE(lastNames.size(), 2000);
        QVERIFY(!lastNames.contains(QString()));
    }

    void namesAreThoseOfPeople()
    {
        const QStringList lastNames = values(QStringLiteral("DATA"), QStringLiteral("Last|Name"));
        const QStringList firstNames = values(QStringLiteral("DATA"), QStringLiteral("First|Name"));
        QCOMPARE(firstNames.size(), lastNames.size());
        // A patronymic says whose son or whose daughter its bearer is, so a
        // son's goes with a man's given name and a daughter's with a woman's.
        // The sample gives them to members with Icelandic given names only.
        static const QSet<QString> women{QStringLiteral("Dagn\u00fd"), QStringLiteral("\u00de\u00f3ra"),
                                         QStringLiteral("Sigr\u00fan")};
        static const QSet<QString> men{QStringLiteral("H\u00e1kon"), QStringLiteral("\u00d3lafur"),
                                       QStringLiteral("\u00c6gir"), QStringLiteral("Einar")};
        static const QStringList daughters{QStringLiteral("d\u00f3ttir"), QStringLiteral("ovna"), QStringLiteral("evna")};
        static const QStringList sons{QStringLiteral("sson"), QStringLiteral("ovich"), QStringLiteral("evich")};
        // No member bears the name of a well-known company, alone or in a
        // double name.
        static const QSet<QString> companies{
            "Ford", "Dell", "Boeing", "Siemens", "Porsche", "Ferrari", "Disney", "Mars", "Heinz", "Kellogg",
            "Philips", "Honda", "Toyota", "Bell", QStringLiteral("\u00d8rsted"), "Bosch", "Nokia", "Ericsson",
            "Volvo", "Bayer", "Krupp", "Michelin", "Renault", "Peugeot", "Chanel", "Dior", "Gucci", "Prada",
            "Armani", "Carlsberg", "Heineken", "Guinness", "Cadbury", "Miele", "Braun", "Lindt", "Merck",
            "Roche", "Hilton", "Dyson", "Lidl", "Aldi", "Saab", "Maersk", "Henkel", "Cartier", "Ferrero"};
        static const QRegularExpression separators(QStringLiteral("[- ']"));
        for (qsizetype i = 0; i < lastNames.size(); ++i) {
            const QString& last = lastNames[i];
            const QString name = firstNames[i] + u' ' + last;
            for (const QString& ending : daughters)
                QVERIFY2(!last.endsWith(ending) || women.contains(firstNames[i]), qPrintable(name));
            for (const QString& ending : sons)
                QVERIFY2(!last.endsWith(ending) || men.contains(firstNames[i]), qPrintable(name));
            for (const QString& part : last.split(separators))
                QVERIFY2(!companies.contains(part), qPrintable(name));
        }
    }

    void everySearchFieldNamesAStoredColumn()
    {
        const VCursorPtr fields =
            mDb.SqlSelect(QStringLiteral("SELECT Display, Control, [Table], Field, Helper FROM QSearch ORDER BY Sequence"));
        QVERIFY(fields);
        QVERIFY(fields->RecordCount() > 0);
        for (bool more = fields->FirstRecord(); more; more = fields->NextRecord()) {
            const QString display = fields->Field(1)->GetString();
            const QString control = fields->Field(2)->GetString();
            const QString table = fields->Field(3)->GetString();
            const QString field = fields->Field(4)->GetString();
            const QString helper = fields->Field(5)->GetString();
            // The search reads the column and its order key by these very names.
            const QString probe = QStringLiteral("SELECT [%1], [_I%1] FROM [%2] ORDER BY [_I%1]").arg(field, table);
            QVERIFY2(mDb.SqlSelect(probe), qPrintable(display + QStringLiteral(": ") + mDb.ErrString()));
            if (control == QStringLiteral("EDIT")) {
                QCOMPARE(helper, QString());
                continue;
            }
            QCOMPARE(control, QStringLiteral("COMBO"));
            // Every choice finds something: its Actual is one of the column's values.
            QSet<QString> stored;
            for (const QString& value : values(table, field))
                stored.insert(OrderText(value));
            const VCursorPtr choices = mDb.SqlSelect(QStringLiteral("SELECT Display, Actual FROM [%1]").arg(helper));
            QVERIFY2(choices && choices->RecordCount() > 0, qPrintable(display + QStringLiteral(": no helper table")));
            for (bool c = choices->FirstRecord(); c; c = choices->NextRecord()) {
                const QString actual = choices->Field(QStringLiteral("Actual"))->GetString();
                QVERIFY2(stored.contains(OrderText(actual)), qPrintable(display + QStringLiteral(": ") + actual));
            }
        }
    }

    void joinedTablesShareNoOrderKeyWithData()
    {
        // A search joins a field's table to DATA, and a click on a header then
        // sorts by the bare name of an order key, which must name one column.
        const VCursorPtr data = mDb.SqlSelect(QStringLiteral("SELECT * FROM DATA"));
        QVERIFY(data);
        const VCursorPtr tables = mDb.SqlSelect(QStringLiteral("SELECT DISTINCT [Table] FROM QSearch"));
        QVERIFY(tables);
        for (bool more = tables->FirstRecord(); more; more = tables->NextRecord()) {
            const QString table = tables->Field(1)->GetString();
            if (table == QStringLiteral("DATA"))
                continue;
            for (int f = 1; f <= data->FieldCount(); ++f) {
                const QString name = data->Field(f)->Name();
                if (name.startsWith(QStringLiteral("_I")) && name != QStringLiteral("_IKEY"))
                    QVERIFY2(!mDb.SqlSelect(QStringLiteral("SELECT [%1] FROM [%2]").arg(name, table)),
                             qPrintable(table + u'.' + name));
            }
        }
    }

    void everyEntryHasAPortraitOnTheDisc()
    {
        const VCursorPtr portraits = mDb.SqlSelect(QStringLiteral("SELECT DISTINCT _IKEY FROM Portraits"));
        QVERIFY(portraits);
        QCOMPARE(portraits->RecordCount(), 2000);
        const QDir photos(QDir(kDisc).filePath(QStringLiteral("Media/photos")));
        for (const QString& photo : values(QStringLiteral("Portraits"), QStringLiteral("Photo")))
            QVERIFY2(photos.exists(photo), qPrintable(photo));
    }

    void templateNamesStoredColumns()
    {
        const QString text = QString::fromUtf8(fileBytes(QStringLiteral("DynTemplate.det")));
        static const QRegularExpression bracket(QStringLiteral("<,?\\[([^\\]]+)\\]\\.\\[([^\\]]+)\\],?>"));
        int brackets = 0;
        for (const QRegularExpressionMatch& match : bracket.globalMatch(text)) {
            const QString sql = QStringLiteral("SELECT [%1] FROM [%2]").arg(BarSpelled(match.captured(2)), match.captured(1));
            QVERIFY2(mDb.SqlSelect(sql), qPrintable(match.captured(0)));
            ++brackets;
        }
        QVERIFY(brackets > 0);
    }

    void homePageLinksLeadToPages()
    {
        const QString home = QString::fromUtf8(fileBytes(QStringLiteral("Media/home.htm")));
        QVERIFY(home.contains(QStringLiteral("href=\"grid.htm\"")));
        QVERIFY(home.contains(QStringLiteral("href=\"mailto:")));
        static const QRegularExpression external(QStringLiteral("href=\"ext://([^\"/]+)\""));
        int pages = 0;
        for (const QRegularExpressionMatch& match : external.globalMatch(home)) {
            const QString page = QStringLiteral("Media/External/e_%1.htm").arg(match.captured(1));
            QVERIFY2(QFile::exists(QDir(kDisc).filePath(page)), qPrintable(page));
            ++pages;
        }
        QVERIFY(pages >= 2);
    }

    // The home page tells a newcomer which field to choose and what to type
    // in the search window; the search it suggests finds members, each of
    // them one it promises.
    void homePageSearchExampleFindsMembers()
    {
        const QString home = QString::fromUtf8(fileBytes(QStringLiteral("Media/home.htm")));
        static const QRegularExpression example(QStringLiteral("Choose ([^<]+?)\\s+and\\s+type\\s+<b>([^<]+)\\*</b>"));
        const QRegularExpressionMatch match = example.match(home);
        QVERIFY2(match.hasMatch(), "the home page suggests no search");
        const QString display = match.captured(1), beginning = match.captured(2);

        TestServices services;
        QVERIFY(services.OpenDirectory(QDir(kDisc).filePath(QStringLiteral("Data/Orvanne.vdb")),
                                       applicationValue(QStringLiteral("DefaultSort1")),
                                       applicationValue(QStringLiteral("DefaultSort2"))));
        const VCursorPtr row = mDb.SqlSelect(
            QStringLiteral("SELECT [Table], Field FROM QSearch WHERE Display = %1").arg(*QuoteLiteral(display)));
        QVERIFY2(row && row->RecordCount() == 1, qPrintable(display));
        auto field = std::make_shared<SearchField>();
        field->Table = row->Field(1)->GetString();
        field->Field = row->Field(2)->GetString();
        field->Value = criteria::Appended(QString(), beginning + u'*');

        const VCursorPtr found = services.mDatabase->SqlSelect(SearchSQL::Build({field}, services, {}));
        QVERIFY(found);
        QVERIFY2(found->RecordCount() > 0, qPrintable(beginning + u'*'));
        for (bool more = found->FirstRecord(); more; more = found->NextRecord()) {
            QString value;
            mFish.DecryptString(found->Field(field->Field)->GetString(), value);
            QVERIFY2(OrderText(value).startsWith(OrderText(beginning)), qPrintable(value));
        }
    }

    void copyrightIsMacRoman()
    {
        // 0xA9 is the copyright sign in Mac OS Roman.
        QVERIFY(fileBytes(QStringLiteral("cpyright.txt")).contains('\xA9'));
    }
};

QTEST_GUILESS_MAIN(TestBuilderSample)
#include "tst_builder_sample.moc"
