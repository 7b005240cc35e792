// The directory builder: what it writes, read back the way the program reads
// it, and how it refuses a faulty source.
#include "cipher/Blowfish.h"
#include "engine/DirectoryConventions.h"
#include "engine/VDatabase.h"
#include "tools/DirectoryBuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace directory;

namespace {

// Captions of the default sort columns. initTestCase derives the cipher key from these two through
// convKey. The manifest in validSource names the same two captions, so one keyed cipher deciphers
// both kinds of directory.
const QString kSort1 = QStringLiteral("Last Name");
const QString kSort2 = QStringLiteral("First Name");

// Equal names in any case share a key, accents rank by code point after the
// letters A to Z, a blank ranks before every letter, and trailing blanks go.
DirectoryContent content()
{
    DirectoryContent c;
    c.appTitle = QStringLiteral("Test Directory");
    // A non-ASCII configuration value; configurationTables expects it back unchanged in the
    // Application table.
    c.footnote = QStringLiteral("Printed \u00e0 la main");
    c.noRecordsFound = QStringLiteral("Nothing found.");
    c.defaultSort1 = kSort1;
    c.defaultSort2 = kSort2;

    // An enciphered table of twelve entries keyed 10 to 120. The r-th value of every column
    // belongs to the r-th key, so each column list must hold twelve values.
    BuildTable data{QStringLiteral("DATA"), true, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, {}};
    // The true flag gives it an order-key column _ILast|Name. orderKeys expects these ranks: empty
    // 1, Adams 2, Smith, smith and "Smith  " 3, "van Dam" 4, Vandam 5, Zeller 6. After them, by
    // code point, come Ábel (U+00C1) 7, Ångström (U+00C5) 8, and Émile and émile 9.
    data.columns.push_back(directory::Column(kSort1,
                                  {QStringLiteral("Smith"), QStringLiteral("smith"), QString(), QStringLiteral("Adams"),
                                   QStringLiteral("\u00c9mile"), QStringLiteral("\u00e9mile"), QStringLiteral("Zeller"),
                                   QStringLiteral("\u00c5ngstr\u00f6m"), QStringLiteral("\u00c1bel"),
                                   QStringLiteral("Smith  "), QStringLiteral("van Dam"), QStringLiteral("Vandam")},
                                  true));
    // First names break ties among last names. John (10) and john (100) rank alike here too, so
    // those two entries fall back to key order in the default sort.
    data.columns.push_back(directory::Column(kSort2,
                                  {QStringLiteral("John"), QStringLiteral("Anna"), QStringLiteral("Kim"),
                                   QStringLiteral("Lee"), QStringLiteral("Ben"), QStringLiteral("Al"),
                                   QStringLiteral("Ray"), QStringLiteral("Eva"), QStringLiteral("Ola"),
                                   QStringLiteral("john"), QStringLiteral("Tom"), QStringLiteral("Tom")},
                                  true));
    // Not searchable, so it gets no order-key index. The seventeen-letter value sets its declared
    // length (30 in the length test). The leading blank of the last value is kept, since only
    // trailing blanks are dropped.
    data.columns.push_back(directory::Column(QStringLiteral("Note"),
                                  {QStringLiteral("seventeen letters"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                   QStringLiteral(" lead blank")},
                                  false));
    // Twelve empty strings: every entry gets order key 1, and the declared length still comes out
    // at 10.
    data.columns.push_back(directory::Column(QStringLiteral("Empty Column"), QStringList(12), true));
    c.tables.push_back(data);

    // A related table in which entry 10 owns two rows; every key here must name a DATA entry. Rows
    // keep their source order, and the Town ranks run empty 1, Bergen 2, Oslo and oslo 3.
    BuildTable addresses{QStringLiteral("Addresses"), true, {10, 10, 40, 50}, {}};
    addresses.columns.push_back(directory::Column(QStringLiteral("Town"),
                                       {QStringLiteral("Oslo"), QStringLiteral("Bergen"), QStringLiteral("oslo"), {}},
                                       true));
    c.tables.push_back(addresses);

    // A plain table: its value keeps its trailing blank and a character outside Latin-1, which an
    // enciphered table refuses.
    BuildTable codes{QStringLiteral("Codes"), false, {20}, {}};
    codes.columns.push_back(directory::Column(QStringLiteral("Code"), {QStringLiteral("Z\u00fcrich \u2713 ")}, false));
    c.tables.push_back(codes);

    // Becomes a table Towns with Display and Actual columns, named as the helper of the second
    // search field.
    c.helpers.push_back({QStringLiteral("Towns"),
                         {{QStringLiteral("Oslo (Norway)"), QStringLiteral("Oslo")},
                          {QStringLiteral("Bergen"), QStringLiteral("Bergen")}}});
    // Search fields become QSearch rows, with Sequence numbered 1 and 2 in this order.
    c.searchFields.push_back({QStringLiteral("Last Name"), QStringLiteral("EDIT"), QStringLiteral("DATA"), kSort1, {}});
    c.searchFields.push_back({QStringLiteral("Town"), QStringLiteral("COMBO"), QStringLiteral("Addresses"),
                              QStringLiteral("Town"), QStringLiteral("Towns")});
    return c;
}

// Every row of a select through the engine layer, fields joined by "|".
QStringList rows(VDatabase& db, const QString& sql)
{
    QStringList result;
    const VCursorPtr cursor = db.SqlSelect(sql);
    // A failed select yields one row holding the engine's error, so the comparing check fails and
    // shows why.
    if (!cursor)
        return {QStringLiteral("failed: ") + db.ErrString()};
    for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord()) {
        QStringList fields;
        // Field numbers start at 1. Bars inside values are not escaped, so a value holding a bar
        // reads as two fields.
        for (int f = 1; f <= cursor->FieldCount(); ++f)
            fields << cursor->Field(f)->GetString();
        result << fields.join(u'|');
    }
    return result;
}

// Mirrors the builder's trimming for expected values: only trailing U+0020 blanks go, while
// leading blanks and tabs stay.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// SHA-256 of the whole file, or an empty array when the file cannot be opened, so a missing file
// never matches a built one.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// A small source that builds: the manifest's lines are numbered as the
// error messages below expect them.
QMap<QString, QByteArray> validSource()
{
    return {
        // A byte-order mark may open any file.
        {QStringLiteral("directory.ini"),
         "\xEF\xBB\xBF[directory]\n"              // 1
         "AppTitle = Test\n"                      // 2
         "NoRecordsFound = None\n"                // 3
         "DefaultSort1 = Last Name\n"             // 4
         "DefaultSort2 = First Name\n"            // 5
         "\n"                                     // 6
         "[table DATA]\n"                         // 7
         "file = members.csv\n"                   // 8
         "searchable = Last Name, First Name\n"   // 9
         "\n"                                     // 10
         "[table Addresses]\n"                    // 11
         "file = addresses.csv\n"                 // 12
         "searchable = Town\n"                    // 13
         "\n"                                     // 14
         "[search]\n"                             // 15
         "file = search.csv\n"},                  // 16
        {QStringLiteral("members.csv"),
         "_IKEY,Last Name,First Name,Note\r\n"
         "1,Smith,Anna,\r\n"
         "2,\"O'Neil, Jr.\",\"Bo \"\"B\"\"\",\"two\r\nlines\"\r\n"},
        {QStringLiteral("addresses.csv"), "\xEF\xBB\xBF_IKEY,Town\n1,Oslo\n2,Bergen\n"},
        {QStringLiteral("search.csv"), "Display,Control,Table,Field,Helper\nLast Name,EDIT,DATA,Last Name,\n"},
    };
}

// Creates the folder with any parents and writes each file, truncating any that exists. A second
// call therefore replaces only the files named in the map.
void writeSource(const QString& folder, const QMap<QString, QByteArray>& files)
{
    QDir().mkpath(folder);
    for (auto file = files.begin(); file != files.end(); ++file) {
        QFile out(QDir(folder).filePath(file.key()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.value());
    }
}

// Outcome of one tool run; exitCode keeps -1 only if nothing set it.
struct Run {
    int exitCode = -1;
    QString errors;
};

// Runs the tool at VTBUILD_PATH with the source and output paths, and waits up to 60 seconds. It
// returns the exit code and all of standard error decoded as UTF-8; standard output is ignored.
Run vtbuild(const QString& source, const QString& output)
{
    QProcess process;
    process.start(QStringLiteral(VTBUILD_PATH), {source, output});
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

QStringList folderContents(const QString& folder)
{
    // Hidden entries are listed too, so a leftover dot-file from a failed build would show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// initTestCase builds one directory in-process, and the tests up to the declared-length test read
// it. The tests from sourceFolderBuilds on run the vtbuild tool on their own temporary folders.
class TestBuilder : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, keeping mPath's folder for every test.
    QTemporaryDir mDir;
    QString mPath;
    VDatabase mDb;
    // Keyed once in initTestCase, it deciphers both the in-process directory and the tool-built
    // ones, which share its default sort captions.
    Blowfish mFish;

    // Stored empty text gives an empty result; storedValuesDecipherToTheSource checks this in both
    // directions.
    QString decipher(const QString& stored) const
    {
        QString plain;
        mFish.DecryptString(stored, plain);
        return plain;
    }

private slots:
    void initTestCase()
    {
        // The Data subfolder is not made here, so Build must create it for Open to succeed.
        mPath = mDir.filePath(QStringLiteral("Data/test.vdb"));
        DirectoryBuilder::Build(content(), mPath);
        mDb.Open(FolderItem(mPath));
        QCOMPARE(mDb.ErrNumber(), 0);
        // The key comes from the two default sort captions alone.
        mFish.Key(MemoryBlock::FromString(convKey(kSort1, kSort2)));
    }

    void storedValuesDecipherToTheSource()
    {
        for (const BuildTable& table : content().tables) {
            if (!table.enciphered)
                continue;
            for (const BuildColumn& col : table.columns) {
                // Rows of one key keep their order, so key and rowid order both sides alike.
                QList<QPair<qint32, QString>> source;
                for (qsizetype r = 0; r < col.values.size(); ++r)
                    source << qMakePair(table.keys[size_t(r)], withoutTrailingBlanks(col.values[r]));
                // DATA rows are stored in the default order, not in source order, so both sides
                // are put in key order. Stable sorting keeps Addresses' two key-10 rows as Oslo
                // then Bergen, and the stored rowid order must match that.
                std::stable_sort(source.begin(), source.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                QStringList expected, stored;
                for (const auto& [key, value] : source)
                    expected << QStringLiteral("%1|%2").arg(key).arg(value);
                // BarSpelled gives the stored column name, as "Last Name" becomes [Last|Name] in
                // the queries here.
                const QString sql = QStringLiteral("SELECT _IKEY, [%1] FROM [%2] ORDER BY _IKEY, rowid")
                                        .arg(BarSpelled(col.caption), table.name);
                for (const QString& row : rows(mDb, sql)) {
                    // The key is an integer, so the first bar ends it even when a value holds a
                    // bar.
                    const qsizetype bar = row.indexOf(u'|');
                    // An empty value is stored as the empty text, which the
                    // program takes for "no value" without deciphering.
                    const QString estring = row.mid(bar + 1);
                    const QString plain = decipher(estring);
                    QCOMPARE(estring.isEmpty(), plain.isEmpty());
                    stored << row.left(bar + 1) + plain;
                }
                QCOMPARE(stored, expected);
            }
        }
        // A plain table keeps its values whole, in any script.
        QCOMPARE(rows(mDb, QStringLiteral("SELECT Code FROM Codes")), QStringList{QStringLiteral("Z\u00fcrich \u2713 ")});
    }

    void orderKeys_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("orderKey");
        // Order keys are dense ranks starting at 1 for the empty value. Names equal apart from
        // letter case and trailing blanks share a rank.
        QTest::newRow("empty") << 30 << 1;
        QTest::newRow("lowest") << 40 << 2;
        QTest::newRow("Smith") << 10 << 3;
        QTest::newRow("smith") << 20 << 3;
        QTest::newRow("trailing blanks") << 100 << 3;
        // "van Dam" ranks before "Vandam" because a blank ranks before every letter.
        QTest::newRow("blank before letters") << 110 << 4;
        QTest::newRow("Vandam") << 120 << 5;
        QTest::newRow("last ASCII") << 70 << 6;
        QTest::newRow("A acute") << 90 << 7;
        QTest::newRow("A ring") << 80 << 8;
        QTest::newRow("E acute") << 50 << 9;
        QTest::newRow("e acute") << 60 << 9;
    }
    void orderKeys()
    {
        QFETCH(int, entry);
        QFETCH(int, orderKey);
        // The second column checks that the all-empty column gives rank 1 to every entry.
        QCOMPARE(rows(mDb, QStringLiteral("SELECT [_ILast|Name], [_IEmpty|Column] FROM DATA WHERE _IKEY = %1").arg(entry)),
                 QStringList{QStringLiteral("%1|1").arg(orderKey)});
    }

    // Town is enciphered and gets deciphered here, while _IKEY and _ITown are plain integers.
    // Entry 50's empty town is stored as empty text with rank 1.
    void relatedRowsKeepTheirEntryAndOrder()
    {
        QStringList plain;
        for (const QString& row : rows(mDb, QStringLiteral("SELECT _IKEY, Town, _ITown FROM Addresses ORDER BY rowid"))) {
            QStringList f = row.split(u'|');
            f[1] = decipher(f[1]);
            plain << f.join(u'|');
        }
        QCOMPARE(plain, (QStringList{"10|Oslo|3", "10|Bergen|2", "40|oslo|3", "50||1"}));
    }

    // Traced: empty (30) and Adams (40) come first. Then come smith Anna (20) and the two Smith
    // John entries, 10 before 100, followed by van Dam, Vandam, Zeller, Ábel and Ångström. Last
    // come émile Al (60) and then Émile Ben (50).
    void entriesAreStoredInTheDefaultOrder()
    {
        // By last name, then first name, then key: Smith John (10) and
        // Smith John (100) share both order keys.
        QCOMPARE(rows(mDb, QStringLiteral("SELECT _IKEY FROM DATA ORDER BY rowid")).join(u' '),
                 QStringLiteral("30 40 20 10 100 110 120 70 90 80 60 50"));
    }

    void configurationTables()
    {
        // Application holds plain text, one row per setting, in the order shown.
        QCOMPARE(rows(mDb, QStringLiteral("SELECT Key, Value FROM Application ORDER BY rowid")),
                 (QStringList{"DefaultSort1|Last Name", "DefaultSort2|First Name",
                              QStringLiteral("Footnote|Printed \u00e0 la main"), "AppTitle|Test Directory"}));
        // The not-found text is enciphered in the Blank table's single row, whose key is -1.
        const QStringList blank = rows(mDb, QStringLiteral("SELECT [No|Records|Found] FROM Blank WHERE _IKEY = -1"));
        QCOMPARE(blank.size(), 1);
        QCOMPARE(decipher(blank.front()), QStringLiteral("Nothing found."));
        // Field holds the bar-spelled "Last|Name", so the joined row shows one bar more than it
        // has fields. An absent helper is empty text, and Sequence counts from 1 in search-field
        // order.
        QCOMPARE(rows(mDb, QStringLiteral("SELECT Display, Control, [Table], Field, Helper, Sequence FROM QSearch")),
                 (QStringList{"Last Name|EDIT|DATA|Last|Name||1", "Town|COMBO|Addresses|Town|Towns|2"}));
        QCOMPARE(rows(mDb, QStringLiteral("SELECT Display, Actual FROM Towns")),
                 (QStringList{"Oslo (Norway)|Oslo", "Bergen|Bergen"}));
    }

    void everyOrderKeyAndEntryKeyIsIndexedAndSoAreTheDefaultAndSearchOrders()
    {
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open_v2(mPath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // Opened read-only, apart from mDb; the unique_ptr closes the handle on every exit,
        // including a failed QCOMPARE.
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        // Lists each index of each table as its columns joined by + in index order, sorted by
        // table name and then by that text.
        const char* sql = "SELECT m.name, (SELECT group_concat(name, '+') FROM (SELECT name FROM pragma_index_info(l.name) "
                          "ORDER BY seqno)) AS columns FROM sqlite_schema m, pragma_index_list(m.name) l "
                          "WHERE m.type = 'table' ORDER BY m.name, columns";
        sqlite3_stmt* raw_stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db.get(), sql, -1, &raw_stmt, nullptr), SQLITE_OK);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw_stmt, sqlite3_finalize);
        QStringList indexed;
        while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            indexed << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0))) + u'.'
                    + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1)));
        }
        // Each order key has an index of its own. DATA also has composite indexes led by _ILast
        // for the default order and led by _IKEY for key lookups. Addresses pairs _IKEY with
        // _ITown both ways. Note, being unsearchable, has none.
        QCOMPARE(indexed, (QStringList{"Addresses._IKEY", "Addresses._IKEY+_ITown", "Addresses._ITown+_IKEY", "Blank._IKEY",
                                       "Codes._IKEY", "DATA._IEmpty|Column", "DATA._IFirst|Name",
                                       "DATA._IKEY+_ILast|Name+_IFirst|Name", "DATA._IKEY+_ILast|Name+_IFirst|Name+_IEmpty|Column",
                                       "DATA._ILast|Name",
                                       "DATA._ILast|Name+_IFirst|Name",
                                       "DATA._ILast|Name+_IFirst|Name+_IEmpty|Column+_IKEY"}));
    }

    void textColumnsDeclareTheirLongestStoredText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("length");
        // The longest last name has eight letters (Ångström). The rows pair a plain text length
        // with the width the engine reports, and integer columns report 0.
        QTest::newRow("eight letters at most") << "Last|Name" << VFieldType::VarChar << 10;
        QTest::newRow("seventeen letters") << "Note" << VFieldType::VarChar << 30;
        QTest::newRow("only empty values") << "Empty|Column" << VFieldType::VarChar << 10;
        QTest::newRow("order key") << "_ILast|Name" << VFieldType::Integer << 0;
        QTest::newRow("entry key") << "_IKEY" << VFieldType::Integer << 0;
    }
    void textColumnsDeclareTheirLongestStoredText()
    {
        QFETCH(QString, field);
        QFETCH(int, type);
        QFETCH(int, length);
        // Field metadata comes from a cursor over every DATA column; the QVERIFY on the field
        // guards the two calls after it.
        const VCursorPtr cursor = mDb.SqlSelect(QStringLiteral("SELECT * FROM DATA"));
        QVERIFY(cursor);
        QVERIFY(cursor->Field(field));
        QCOMPARE(cursor->Field(field)->Type(), type);
        QCOMPARE(cursor->Field(field)->MaxLength(), length);
    }

    void sourceFolderBuilds()
    {
        const QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source"));
        const QString output = dir.filePath(QStringLiteral("out/test.vdb"));
        writeSource(source, validSource());
        const Run run = vtbuild(source, output);
        // A clean build prints nothing to standard error and exits with 0.
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.exitCode, 0);

        VDatabase db;
        db.Open(FolderItem(output));
        QCOMPARE(db.ErrNumber(), 0);
        QStringList entries;
        for (const QString& row : rows(db, QStringLiteral("SELECT _IKEY, [Last|Name], [First|Name], Note FROM DATA ORDER BY _IKEY"))) {
            QStringList fields = row.split(u'|');
            // Field 0 is the plain key; the remaining fields are enciphered.
            for (qsizetype f = 1; f < fields.size(); ++f)
                fields[f] = decipher(fields[f]);
            entries << fields.join(u'|');
        }
        // Quoted fields keep their commas, quotes and line breaks.
        QCOMPARE(entries, (QStringList{"1|Smith|Anna|", "2|O'Neil, Jr.|Bo \"B\"|two\nlines"}));
        // With no empty town, the ranks still start at 2: Bergen 2, Oslo 3, with rank 1 held for
        // the empty value.
        QCOMPARE(rows(db, QStringLiteral("SELECT _IKEY, _ITown FROM Addresses ORDER BY rowid")), (QStringList{"1|3", "2|2"}));
    }

    void sourceFaults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message"); // %1: the source folder

        // Manifest rows edit this text, and expected line numbers count from the first line, which
        // opens with the byte-order mark.
        QByteArray manifest = validSource().value(QStringLiteral("directory.ini"));
        QTest::newRow("missing CSV")
            << "directory.ini" << QByteArray(manifest).replace("addresses.csv", "nowhere.csv")
            << "%1/directory.ini:12: cannot read %1/nowhere.csv: No such file or directory";
        QTest::newRow("field count")
            << "members.csv" << QByteArray("_IKEY,Last Name,First Name,Note\n1,Smith,Anna,\n2,Jones,Bo,x,extra\n")
            << "%1/members.csv:3: the line has 5 fields; the header has 4";
        QTest::newRow("unclosed quote")
            << "members.csv" << QByteArray("_IKEY,Last Name,First Name,Note\n1,Smith,Anna,\n2,\"Jones,Bo,\n")
            << "%1/members.csv:3: a double quote opens a field that is never closed";
        QTest::newRow("default sort not a column")
            << "directory.ini" << QByteArray(manifest).replace("= First Name", "= Town Name")
            << "%1/directory.ini:5: DefaultSort2 \"Town Name\" is not a column of DATA";
        QTest::newRow("key of no entry")
            << "addresses.csv" << QByteArray("_IKEY,Town\n1,Oslo\n\n7,Bergen\n")
            << "%1/addresses.csv:4: the key 7 belongs to no entry of DATA";
        QTest::newRow("search field not searchable")
            << "search.csv" << QByteArray("Display,Control,Table,Field,Helper\nLast Name,EDIT,DATA,Last Name,\n"
                                          "Note,EDIT,DATA,Note,\n")
            << "%1/search.csv:3: Field \"Note\" of table DATA is not searchable";
        // Any letter case: SQLite reads all of them as the row number.
        for (const char* name : {"RowID", "oid", "_ROWID_"}) {
            // arg puts "%1" back in place of %1 and the name in place of %2, leaving %1 for
            // sourceFaults to fill with the source folder.
            QTest::addRow("row number name %s", name)
                << "members.csv" << QByteArray("_IKEY,Last Name,First Name,") + name + "\n1,Smith,Anna,x\n"
                << QStringLiteral("%1/members.csv:1: column \"%2\": SQLite reads this name as the row number, "
                                  "which the program needs").arg(QStringLiteral("%1"), QLatin1String(name));
        }
        // The line named is the one that holds the first byte of the broken sequence.
        QTest::newRow("UTF-8 cut at a line end")
            << "members.csv" << QByteArray("_IKEY,Last Name,First Name,Note\n1,Smith,Ann\xC3\n2,Jones,Bo,\n")
            << "%1/members.csv:2: the text is not UTF-8";
        QTest::newRow("UTF-8 cut at the end of the file")
            << "members.csv" << QByteArray("_IKEY,Last Name,First Name,Note\n1,Smith,Anna,\n2,Jones,Bo,x\xE2\x80")
            << "%1/members.csv:3: the text is not UTF-8";
        QTest::newRow("not UTF-8 after a field of two lines, CR line ends")
            << "members.csv"
            << QByteArray("_IKEY,Last Name,First Name,Note\r1,Smith,Anna,\"two\r\nlines\"\r2,Jo\xC3\x28nes,Bo,\r")
            << "%1/members.csv:4: the text is not UTF-8";
        QTest::newRow("overlong form in the manifest")
            << "directory.ini" << QByteArray(manifest).replace("= None", "= None\xC0\xAF")
            << "%1/directory.ini:3: the text is not UTF-8";
        QTest::newRow("manifest cut at its end")
            << "directory.ini" << QByteArray(manifest) + "# note \xF0\x9F\x98"
            << "%1/directory.ini:17: the text is not UTF-8";
        // U+0141 lies outside Latin-1, yet the plain Codes table stores a character beyond Latin-1
        // without complaint.
        QTest::newRow("beyond Latin-1")
            << "members.csv" << QStringLiteral("_IKEY,Last Name,First Name,Note\n1,Nowak,\u0141ukasz,\n").toUtf8()
            << "%1/members.csv:2: the \"First Name\" value holds the character U+0141, which an enciphered table "
               "cannot store: only ISO Latin-1 characters can be";
    }
    // Swaps one file of the valid source for the faulty text and builds into an existing empty
    // folder. It expects exactly one message on standard error and exit code 1. The folder must
    // stay empty, so no partial or temporary file may remain.
    void sourceFaults()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source"));
        const QString out = dir.filePath(QStringLiteral("out"));
        QMap<QString, QByteArray> files = validSource();
        files[file] = text;
        writeSource(source, files);
        QDir().mkpath(out);

        const Run run = vtbuild(source, QDir(out).filePath(QStringLiteral("test.vdb")));
        QCOMPARE(run.errors, QStringLiteral("vtbuild: ") + message.arg(source) + u'\n');
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(folderContents(out), QStringList());
    }

    // A failed rebuild must leave the earlier directory unchanged byte for byte and add no other
    // file beside it.
    void failedBuildKeepsTheEarlierDirectory()
    {
        const QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source"));
        const QString output = dir.filePath(QStringLiteral("out/test.vdb"));
        QMap<QString, QByteArray> files = validSource();
        writeSource(source, files);
        QCOMPARE(vtbuild(source, output).exitCode, 0);
        const QByteArray built = fileHash(output);

        // Key 9 names no DATA entry, since members.csv holds only keys 1 and 2.
        files[QStringLiteral("addresses.csv")] = "_IKEY,Town\n9,Oslo\n";
        writeSource(source, files);
        QCOMPARE(vtbuild(source, output).exitCode, 1);
        QCOMPARE(fileHash(output), built);
        QCOMPARE(folderContents(dir.filePath(QStringLiteral("out"))), QStringList{QStringLiteral("test.vdb")});
    }
};

// Runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(TestBuilder)
#include "tst_builder.moc"
