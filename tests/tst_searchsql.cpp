// The search statement: whole statements for the cases that shape its text,
// and statements run on a small directory, each finding exactly the entries
// that a look at every deciphered value finds.
#include "support/FinderTexts.h"
#include "support/RecordingDialogs.h"
#include "support/TestServices.h"

#include "engine/DirectoryConventions.h"
#include "search/SearchCriteria.h"
#include "search/SearchSQL.h"
#include "tools/DirectoryBuilder.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace {

// Field names shared by statementContent, the default sort given to OpenDirectory and the expected
// statements.
const QString kSurname = QStringLiteral("Surname");
const QString kPhone = QStringLiteral("Phone");
// Every expected statement built with a default sort ends with this clause; its table is written
// "Data", unlike the capitals the criteria get.
const QString kSort = QStringLiteral(" ORDER BY [Data].[_ISurname], [Data].[_IPhone]");

// Expected statements are written with a middle dot for each blank.
QString blanks(const char16_t* text)
{
    // For example blanks(u"A··B") gives "A  B", which keeps the double blanks of the expected
    // statements visible in the literals.
    return QString::fromUtf16(text).replace(u'\u00b7', u' ');
}

// What every range of order keys adds: the key holds a whole number.
QString wholeKey(const char16_t* key)
{
    const QString name = QString::fromUtf16(key);
    // For "[DATA].[_ISurname]" this gives " AND [DATA].[_ISurname] = CAST([DATA].[_ISurname] AS
    // INTEGER)", which keeps a BETWEEN from taking a key with a fraction.
    return blanks(u"·AND·") + name + blanks(u"·=·CAST(") + name + blanks(u"·AS·INTEGER)");
}

QStringList numbered(const QString& lead, int from, int count)
{
    QStringList values;
    // numbered("A", 0, 3) gives A0, A1, A2; from + count is the first number left out.
    for (int v = from; v < from + count; ++v)
        values << lead + QString::number(v);
    return values;
}

// Surnames A0 to A297 (order keys 2 to 299) and Sm0 to Sm10 (300 to 310);
// towns A0 to A9 (2 to 11), Paris (12), Q100 to Q126 (13 to 39) and Rome (40).
directory::DirectoryContent statementContent()
{
    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Statement fixture");
    content.noRecordsFound = QStringLiteral("None.");
    content.defaultSort1 = kSurname;
    content.defaultSort2 = kPhone;
    // 298 + 11 = 309 surnames, so DATA gets entry keys 1 to 309, each with one surname and one
    // phone from 555-1 to 555-309.
    const QStringList surnames = numbered(QStringLiteral("A"), 0, 298) + numbered(QStringLiteral("Sm"), 0, 11);
    directory::BuildTable data{QStringLiteral("DATA"), true, {}, {}};
    for (qint32 key = 1; key <= surnames.size(); ++key)
        data.keys.push_back(key);
    data.columns = {{kSurname, true, surnames}, {kPhone, true, numbered(QStringLiteral("555-"), 1, 309)}};
    // 10 + 1 + 27 + 1 = 39 towns on Branch keys 1 to 39, which puts Paris, the eleventh, on entry
    // 11.
    const QStringList towns = numbered(QStringLiteral("A"), 0, 10) + QStringList{QStringLiteral("Paris")}
        + numbered(QStringLiteral("Q"), 100, 27) + QStringList{QStringLiteral("Rome")};
    directory::BuildTable branch{QStringLiteral("Branch"), true, {}, {{QStringLiteral("Town"), true, towns}}};
    for (qint32 key = 1; key <= towns.size(); ++key)
        branch.keys.push_back(key);
    // Tag rows belong to entries 1 and 2; the Straße and Été tables hold one row each, for entries
    // 2 and 3, the keys tableNames expects to find.
    directory::BuildTable tag{QStringLiteral("Tag"), true, {1, 2}, {{QStringLiteral("Label"), true,
                                                                     {QStringLiteral("red"), QStringLiteral("blue")}}}};
    // Tables named with letters that upper-case beyond A to Z.
    directory::BuildTable street{QStringLiteral("Straße"), true, {2}, {{QStringLiteral("Street"), true,
                                                                        {QStringLiteral("Main")}}}};
    directory::BuildTable season{QStringLiteral("Été"), true, {3}, {{QStringLiteral("Season"), true,
                                                                     {QStringLiteral("June")}}}};
    content.tables = {data, branch, tag, street, season};
    return content;
}

// Option rows written "Table|Field|Value".
QList<SearchFieldPtr> options(const QStringList& rows)
{
    QList<SearchFieldPtr> fields;
    for (const QString& row : rows) {
        auto field = std::make_shared<SearchField>();
        field->Table = row.section(u'|', 0, 0);
        field->Field = row.section(u'|', 1, 1);
        // section(2) with no end keeps everything after the second '|', so a value may itself hold
        // '|'.
        field->Value = row.section(u'|', 2);
        fields << field;
    }
    return fields;
}

// Short texts of letters with accents, blanks and hyphens; some empty.
QString randomText(QRandomGenerator& random, int longest)
{
    const QString letters = QStringLiteral("aAbBc\u00c9\u00e9\u00df\u00ff -");
    QString text;
    for (int length = random.bounded(longest + 1); length > 0; --length)
        text += letters[random.bounded(int(letters.size()))];
    // trimmed drops blanks at either end, so a text may come out shorter than its drawn length, or
    // empty.
    return text.trimmed();
}

// Sixty entries with a name and a city, and up to two visited places each.
directory::DirectoryContent randomContent()
{
    // A fixed seed gives the same directory on every run, so a failing search can be repeated.
    QRandomGenerator random(77);
    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Random fixture");
    content.noRecordsFound = QStringLiteral("None.");
    content.defaultSort1 = QStringLiteral("Name");
    content.defaultSort2 = QStringLiteral("City");
    directory::BuildTable data{QStringLiteral("DATA"), true, {}, {{QStringLiteral("Name"), true, {}},
                                                                 {QStringLiteral("City"), true, {}}}};
    directory::BuildTable visits{QStringLiteral("Visits"), true, {}, {{QStringLiteral("Place"), true, {}}}};
    for (qint32 key = 1; key <= 60; ++key) {
        data.keys.push_back(key);
        data.columns[0].values << randomText(random, 3);
        data.columns[1].values << randomText(random, 2);
        // Each entry gets zero, one or two Visits rows under its own key.
        for (int visit = random.bounded(3); visit > 0; --visit) {
            visits.keys.push_back(key);
            visits.columns[0].values << randomText(random, 3);
        }
    }
    content.tables = {data, visits};
    return content;
}

// One typed value and whether a stored text matches it, by the rules the
// user is told: * at the start takes every value, letters and * a beginning,
// "low"-"high" a range (its top may end in *, or be * alone).
struct Criterion {
    // The text as typed into a field; Appended later puts it between quotes, so a"-"b reads as the
    // range from a to b.
    QString typed;
    std::function<bool(const QString&)> matches; // given the stored text in order form
};

Criterion randomCriterion(QRandomGenerator& random, const QStringList& known)
{
    // One text in three is random; otherwise it is a stored value, either lower-cased or cut to a
    // prefix that may be empty, so criteria often hit real values.
    auto text = [&] {
        if (random.bounded(3) == 0)
            return randomText(random, 3);
        const QString value = known[random.bounded(int(known.size()))];
        return random.bounded(2) ? value.toLower() : value.left(random.bounded(int(value.size()) + 1));
    };
    const QString a = text(), b = text();
    // Both ends are put in order form, the form the matches functions receive, so each comparison
    // is between texts of one form.
    const QString lower = directory::OrderText(a), upper = directory::OrderText(b);
    switch (random.bounded(6)) {
    case 0:
        // An empty whole value or beginning falls through to the "*" criterion at the end.
        if (a.isEmpty())
            break;
        return {a, [=](const QString& v) { return v == lower; }};
    case 1:
        if (a.isEmpty())
            break;
        // The letters after the * play no part: only the leading part of the stored text, as many
        // UCS-4 characters as lower holds, must equal lower.
        return {a + QStringLiteral("*x"),
                [=](const QString& v) { return leftCharacters(v, lower.toUcs4().size()) == lower; }};
    case 2:
        return {a + QStringLiteral("\"-\"") + b, [=](const QString& v) {
                    // Both ends count: a value equal to either bound lies in the range.
                    return directory::CompareOrderText(lower, v) <= 0 && directory::CompareOrderText(v, upper) <= 0;
                }};
    case 3:
        // An empty top here would give "a"-"*", which case 4 covers.
        if (b.isEmpty())
            break;
        return {a + QStringLiteral("\"-\"") + b + u'*', [=](const QString& v) {
                    // The stored text is cut to the top's length before the upper comparison, so
                    // with top Sm1* both Sm1 and Sm10 stay in range.
                    return directory::CompareOrderText(lower, v) <= 0
                        && directory::CompareOrderText(leftCharacters(v, upper.toUcs4().size()), upper) <= 0;
                }};
    case 4:
        return {a + QStringLiteral("\"-\"*"),
                [=](const QString& v) { return directory::CompareOrderText(lower, v) <= 0; }};
    default:
        break;
    }
    // Case 5 and the empty texts end here: "*" takes every stored value that is not empty.
    return {QStringLiteral("*"), [](const QString& v) { return !v.isEmpty(); }};
}

// Gives rows of the random directory order keys with a fraction, as a
// directory built elsewhere might: entries 1001 to 1020 copy the first twenty
// with a fraction on the key of their name, their city or both, and a
// quarter of the places get a copy keyed with a fraction. Such a key stands
// for no value in the order: no criterion on its field takes it.
bool addFractionalKeys(const QString& path)
{
    sqlite3* db = nullptr;
    // The && skips the statement when opening fails, and BEGIN with COMMIT makes the inserts one
    // transaction; by _IKEY % 3, copy 1001 gets a fraction on its name only, 1002 on both, and
    // 1003 on its city only.
    const bool written = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db,
                        "BEGIN;"
                        "INSERT INTO DATA (_IKEY, Name, _IName, City, _ICity) SELECT _IKEY + 1000, Name,"
                        " _IName + CASE WHEN _IKEY % 3 <> 0 THEN 0.5 ELSE 0 END, City,"
                        " _ICity - CASE WHEN _IKEY % 3 <> 1 THEN 0.25 ELSE 0 END FROM DATA WHERE _IKEY <= 20;"
                        "INSERT INTO Visits (_IKEY, Place, _IPlace) SELECT _IKEY, Place, _IPlace + 0.75 FROM Visits"
                        " WHERE rowid % 4 = 0;"
                        "COMMIT;",
                        nullptr, nullptr, nullptr)
            == SQLITE_OK;
    // sqlite3_close runs on every path, before initTestCase opens the file again through
    // OpenDirectory.
    sqlite3_close(db);
    return written;
}

} // namespace

class TestSearchSQL : public QObject {
    Q_OBJECT

private:
    // Holds both directory files for the whole run.
    QTemporaryDir mDir;
    TestServices app;
    // app serves the statement directory and random the random one; each is opened once, in
    // initTestCase.
    TestServices random;
    // Records messages from every slot; init clears it before each test function.
    RecordingDialogs dialogs;

    QString build(TestServices& services, const QList<SearchFieldPtr>& fields)
    {
        // The fields go to SearchSQL::Build, which also rewrites the Table of each field that
        // takes part, as theWorkedSearch shows.
        return SearchSQL::Build(fields, services, {});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        const QString path = mDir.filePath(QStringLiteral("statement.vdb"));
        directory::DirectoryBuilder::Build(statementContent(), path);
        QVERIFY(app.OpenDirectory(path, kSurname, kPhone));
        const QString randomPath = mDir.filePath(QStringLiteral("random.vdb"));
        directory::DirectoryBuilder::Build(randomContent(), randomPath);
        // The fraction rows go in after DirectoryBuilder has written the file and before random
        // opens it.
        QVERIFY(addFractionalKeys(randomPath));
        QVERIFY(random.OpenDirectory(randomPath, QStringLiteral("Name"), QStringLiteral("City")));
    }

    void init()
    {
        dialogs.messages.clear();
        // Error numbers in messages are the directory's latest.
        QVERIFY(app.mDatabase->SqlSelect(QStringLiteral("SELECT 1")));
    }

    void theWorkedSearch()
    {
        const QList<SearchFieldPtr> fields = options({QStringLiteral("Data|Surname|\"Sm*\""),
                                                      QStringLiteral("Data|Phone|"),
                                                      QStringLiteral("Branch|Town|\"Paris\", \"Rome\"")});
        // Phone has no value and adds no condition; Sm* spans order keys 300 to 310, and Paris and
        // Rome, order keys 12 and 40, join with OR inside the BRANCH group.
        QCOMPARE(build(app, fields),
                 blanks(u"SELECT·[DATA].*·,·[BRANCH].[Town]·,·[BRANCH].[_ITown]··FROM·[BRANCH],·[DATA]·WHERE··"
                        u"[DATA].[_IKEY]·=·[BRANCH].[_IKEY]··AND·(··(··([BRANCH].[_ITown]·=·12·OR·[BRANCH].[_ITown]·"
                        u"=·40)··)·AND·(··([DATA].[_ISurname]·BETWEEN·300·AND·310")
                     + wholeKey(u"[DATA].[_ISurname]") + blanks(u")··)··)··ORDER·BY·[Data].[_ISurname],"
                        u"·[Data].[_IPhone]"));
        // The fields that took part keep their tables in capitals.
        QCOMPARE(fields[0]->Table, QStringLiteral("DATA"));
        // Phone took no part, so its table stays as it was written.
        QCOMPARE(fields[1]->Table, QStringLiteral("Data"));
        QCOMPARE(fields[2]->Table, QStringLiteral("BRANCH"));
        QCOMPARE(dialogs.messages, QStringList());
    }

    void statements_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("messages");

        const QString surname = QStringLiteral("Data|Surname|");
        const QString phone = QStringLiteral("Data|Phone|");
        const QString town = QStringLiteral("Branch|Town|");
        // The start shared by every statement with a Town criterion: BRANCH joined to DATA on
        // _IKEY, up to the opening of the first condition.
        const QString branchSelect = blanks(u"SELECT·[DATA].*·,·[BRANCH].[Town]·,·[BRANCH].[_ITown]··FROM·[BRANCH],·"
                                            u"[DATA]··WHERE··[DATA].[_IKEY]·=·[BRANCH].[_IKEY]··AND·(··(··(");
        // Wraps one surname condition in the DATA-only statement; only a BETWEEN gets the
        // whole-key test, so an "= n" stays bare.
        auto onSurname = [](const char16_t* condition) {
            const QString text = blanks(condition);
            return blanks(u"SELECT·[DATA].*··FROM·[DATA]·WHERE·(··(··([DATA].[_ISurname]") + text
                + (text.contains(QStringLiteral("BETWEEN")) ? wholeKey(u"[DATA].[_ISurname]") : QString())
                + blanks(u")··)··)·") + kSort;
        };
        // Rows made here use the default sort and expect no message.
        auto row = [](const char* name, const QStringList& rows, const QString& statement) {
            QTest::newRow(name) << rows << true << statement << QStringList();
        };

        // No row has a value, so the statement has no WHERE clause at all.
        row("no value chosen: every entry", {surname, phone, town}, blanks(u"SELECT·[DATA].*··FROM·[DATA]·") + kSort);
        QTest::newRow("no default sort: the statement ends with a blank")
            << QStringList{surname + QStringLiteral("\"*\"")} << false
            << blanks(u"SELECT·[DATA].*··FROM·[DATA]·WHERE·(··(··([DATA].[_ISurname]·BETWEEN·2·AND·9999999")
                   + wholeKey(u"[DATA].[_ISurname]") + blanks(u")··)··)·")
            << QStringList();
        row("a field of another table only: joined to DATA", {town + QStringLiteral("\"Paris\"")},
            branchSelect + blanks(u"[BRANCH].[_ITown]·=·12)··)··)·") + kSort);
        row("a value beginning with * takes every value", {surname + QStringLiteral("\"*Smith\"")},
            onSurname(u"·BETWEEN·2·AND·9999999"));
        row("letters, *, letters: the letters before the * begin the value",
            {surname + QStringLiteral("\"Sm*ith\"")}, onSurname(u"·BETWEEN·300·AND·310"));
        row("two fields of one table share its group", {surname + QStringLiteral("\"Sm0\""), phone + QStringLiteral("\"*\"")},
            blanks(u"SELECT·[DATA].*··FROM·[DATA]·WHERE·(··(··([DATA].[_ISurname]·=·300)··AND··([DATA].[_IPhone]·"
                   u"BETWEEN·2·AND·9999999")
                + wholeKey(u"[DATA].[_IPhone]") + blanks(u")··)··)·") + kSort);
        // A0 holds order key 2, so A1 holds 3, and with no top the range runs to 9999999.
        row("a range open at the top", {surname + QStringLiteral("\"A1\"-\"*\"")}, onSurname(u"·BETWEEN·3·AND·9999999"));
        // In the order Sm0, Sm1, Sm10, Sm2 hold 300, 301, 302 and 303, so the prefix Sm1 ends at
        // 302.
        row("a range up to a prefix", {surname + QStringLiteral("\"A1\"-\"Sm1*\"")}, onSurname(u"·BETWEEN·3·AND·302"));
        // A range with nothing in it is written BETWEEN 0 AND 0, and a missing whole value as = 0;
        // no value holds those keys, as the surname keys start at 2.
        row("a range whose top ranks below its bottom finds nothing", {surname + QStringLiteral("\"Sm1\"-\"A1\"")},
            onSurname(u"·BETWEEN·0·AND·0"));
        row("a prefix no value begins with finds nothing", {surname + QStringLiteral("\"X*\"")},
            onSurname(u"·BETWEEN·0·AND·0"));
        row("a value that is not there finds nothing", {surname + QStringLiteral("\"Nobody\"")}, onSurname(u"·=·0"));
        // The comma after the quote ends Par, leaving is" as a second value; neither is a town, so
        // both compare with 0.
        row("a double quote and a comma split a value in two", {town + QStringLiteral("\"Par\",is\"")},
            branchSelect + blanks(u"[BRANCH].[_ITown]·=·0·OR·[BRANCH].[_ITown]·=·0)··)··)·") + kSort);

        // Ranges at the ends of the order.
        row("a range whose top lies above every value keeps the greatest", {surname + QStringLiteral("\"Sm5\"-\"Zz\"")},
            onSurname(u"·BETWEEN·306·AND·310"));
        // The bottom becomes one past the greatest key, 311, which no value holds.
        row("a range whose bottom lies above every value finds nothing", {surname + QStringLiteral("\"Zz\"-\"*\"")},
            onSurname(u"·BETWEEN·311·AND·9999999"));
        row("a closed range above every value finds nothing", {surname + QStringLiteral("\"Zz\"-\"Zzz\"")},
            onSurname(u"·BETWEEN·0·AND·0"));
        // No surname begins with B, so the range stops at the greatest A surname, order key 299.
        row("a range up to a prefix no value begins with ends before it",
            {surname + QStringLiteral("\"A0\"-\"B*\"")}, onSurname(u"·BETWEEN·2·AND·299"));
        row("a lone - is a value, not a range", {surname + QStringLiteral("\"-\"")}, onSurname(u"·=·0"));

        // Tables named alike are distinct tables.
        row("tables whose names hold one another or DATA",
            {QStringLiteral("Metadata|C|\"*\""), QStringLiteral("Data2|B|\"*\""), QStringLiteral("Dat|A|\"*\"")},
            blanks(u"SELECT·[DATA].*·,·[DAT].[A]·,·[DAT].[_IA]·,·[DATA2].[B]·,·[DATA2].[_IB]·,·[METADATA].[C]·,·"
                   u"[METADATA].[_IC]··FROM·[DAT],·[DATA2],·[METADATA],·[DATA]··WHERE··[DATA].[_IKEY]·=·[DAT].[_IKEY]"
                   u"··AND··[DATA].[_IKEY]·=·[DATA2].[_IKEY]··AND··[DATA].[_IKEY]·=·[METADATA].[_IKEY]··AND·(··(··("
                   u"[DAT].[_IA]·BETWEEN·2·AND·9999999")
                + wholeKey(u"[DAT].[_IA]") + blanks(u")··)·AND·(··([DATA2].[_IB]·BETWEEN·2·AND·9999999")
                + wholeKey(u"[DATA2].[_IB]") + blanks(u")··)·AND·(··([METADATA].[_IC]·BETWEEN·2·AND·9999999")
                + wholeKey(u"[METADATA].[_IC]") + blanks(u")··)··)·")
                + kSort);
        // With a surname value, DATA takes its place in name order between DAT and TAG, and so
        // does its group; its field adds no column beyond [DATA].*.
        row("DATA between other tables", {QStringLiteral("Tag|Label|\"*\""), surname + QStringLiteral("\"*\""),
                                          QStringLiteral("Dat|A|\"*\"")},
            blanks(u"SELECT·[DATA].*·,·[DAT].[A]·,·[DAT].[_IA]·,·[TAG].[Label]·,·[TAG].[_ILabel]··FROM·[DAT],·[DATA],"
                   u"·[TAG]·WHERE··[DATA].[_IKEY]·=·[DAT].[_IKEY]··AND··[DATA].[_IKEY]·=·[TAG].[_IKEY]··AND·(··(··("
                   u"[DAT].[_IA]·BETWEEN·2·AND·9999999")
                + wholeKey(u"[DAT].[_IA]") + blanks(u")··)·AND·(··([DATA].[_ISurname]·BETWEEN·2·AND·9999999")
                + wholeKey(u"[DATA].[_ISurname]") + blanks(u")··)·AND·(··([TAG].[_ILabel]·BETWEEN·2·AND·9999999")
                + wholeKey(u"[TAG].[_ILabel]") + blanks(u")··)··)·")
                + kSort);

        // A lookup that fails answers from the bound the lookups before it
        // left: 12 after Paris, 0 after a value that is not there.
        const QString nowhere = QStringLiteral("Nowhere|X|\"a\"-\"*\"");
        // The part shared by both failed-lookup rows, ending just before the Town key that the
        // first lookup gave.
        const QString nowhereSelect =
            blanks(u"SELECT·[DATA].*·,·[BRANCH].[Town]·,·[BRANCH].[_ITown]·,·[NOWHERE].[X]·,·[NOWHERE].[_IX]··FROM·"
                   u"[BRANCH],·[NOWHERE],·[DATA]··WHERE··[DATA].[_IKEY]·=·[BRANCH].[_IKEY]··AND··[DATA].[_IKEY]·=·"
                   u"[NOWHERE].[_IKEY]··AND·(··(··([BRANCH].[_ITown]·=·");
        QTest::newRow("a failed lookup starts from the bound before it")
            << QStringList{town + QStringLiteral("\"Paris\""), nowhere} << true
            << nowhereSelect + blanks(u"12)··)·AND·(··([NOWHERE].[_IX]·BETWEEN·12·AND·9999999")
                   + wholeKey(u"[NOWHERE].[_IX]") + blanks(u")··)··)·") + kSort
            << QStringList{finderFailure(QStringLiteral("beginning"), 1)};
        QTest::newRow("a value that is not there resets the bounds")
            << QStringList{town + QStringLiteral("\"Nobody\""), nowhere} << true
            << nowhereSelect + blanks(u"0)··)·AND·(··([NOWHERE].[_IX]·BETWEEN·0·AND·9999999")
                   + wholeKey(u"[NOWHERE].[_IX]") + blanks(u")··)··)·") + kSort
            << QStringList{finderFailure(QStringLiteral("beginning"), 1)};

        // Names that cannot stand between brackets never reach the statement.
        QTest::newRow("a table name holding ]") << QStringList{QStringLiteral("Bad]Table|A|\"*\"")} << true
                                                << QString() << QStringList();
        // Both names give an empty statement; only the column name holding ] also records a
        // message.
        QTest::newRow("a column name holding ]") << QStringList{QStringLiteral("Data|Bad]Name|\"Smith\"")} << true
                                                 << QString() << QStringList{finderFailure(QStringLiteral("beginning"), 0)};
    }

    void statements()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, sorted);
        // mDefaultSort is cleared only around Build and set again before the comparisons, because
        // a failing QTEST returns at once and would leave later rows without the sort; an empty
        // optional from DefaultSort becomes an empty sort.
        if (!sorted)
            app.mDefaultSort.clear();
        const QString statement = build(app, options(rows));
        app.mDefaultSort = directory::DefaultSort(kSurname, kPhone).value_or(QString());
        QTEST(statement, "statement");
        QTEST(dialogs.messages, "messages");
    }

    // Tables are told apart, grouped and written back as SQLite reads their
    // names: A to Z in either case are one letter, every other character
    // only itself; the statement finds the entries of the tables named. A
    // long name that names nothing fails as any such name does, at once.
    void tableNames_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("tables"); // as written back
        QTest::addColumn<QString>("found");      // the entries' keys; "fails" when the statement does
        QTest::addColumn<QStringList>("messages");
        // Four capitals followed by a million ß, a character that stays as it is when the name is
        // written back.
        const QString longName = QStringLiteral("DATA") + QString(1000000, u'\u00df');
        // Towns: Paris is entry 11's.
        QTest::newRow("A to Z in either case: one table")
            << QStringList{QStringLiteral("bRANCH|Town|\"Paris\""), QStringLiteral("Branch|Town|\"Paris\", \"Rome\"")}
            << QStringList{QStringLiteral("BRANCH"), QStringLiteral("BRANCH")} << QStringLiteral("11") << QStringList();
        QTest::newRow("ß stays ß") << QStringList{QStringLiteral("Straße|Street|\"main\"")}
                                   << QStringList{QStringLiteral("STRAßE")} << QStringLiteral("2") << QStringList();
        // Only the letters A to Z are raised, so t becomes T while É and é stay, giving ÉTé.
        QTest::newRow("É and é stay as they are") << QStringList{QStringLiteral("Été|Season|\"june\"")}
                                                  << QStringList{QStringLiteral("ÉTé")} << QStringLiteral("3")
                                                  << QStringList();
        // STRASSE names no table, so the statement fails when run; with "*" as its value it adds
        // no message, whereas Nowhere with "a" below adds one.
        QTest::newRow("Straße and STRASSE are two tables, one of them not there")
            << QStringList{QStringLiteral("Straße|Street|\"*\""), QStringLiteral("STRASSE|Street|\"*\"")}
            << QStringList{QStringLiteral("STRAßE"), QStringLiteral("STRASSE")} << QStringLiteral("fails")
            << QStringList();
        QTest::newRow("a name of nothing")
            << QStringList{QStringLiteral("Nowhere|X|\"a\"")} << QStringList{QStringLiteral("NOWHERE")}
            << QStringLiteral("fails") << QStringList{finderFailure(QStringLiteral("beginning"), 1)};
        QTest::newRow("a long name of nothing")
            << QStringList{longName + QStringLiteral("|X|\"a\""), QStringLiteral("Data|Surname|\"Sm0\"")}
            << QStringList{longName, QStringLiteral("DATA")} << QStringLiteral("fails")
            << QStringList{finderFailure(QStringLiteral("beginning"), 1)};
    }
    void tableNames()
    {
        QFETCH(QStringList, rows);
        const QList<SearchFieldPtr> fields = options(rows);
        // Build rewrites the Table of each field that takes part, and the list below records the
        // result.
        const QString statement = build(app, fields);
        QStringList tables;
        for (const SearchFieldPtr& field : fields)
            tables << field->Table;
        QTEST(tables, "tables");
        QTEST(dialogs.messages, "messages");
        QStringList found;
        // A null cursor from SqlSelect, as for a statement naming a table that is not there,
        // counts as "fails".
        if (const VCursorPtr entries = app.mDatabase->SqlSelect(statement)) {
            for (bool more = entries->FirstRecord(); more; more = entries->NextRecord())
                found << entries->Field(QStringLiteral("_IKEY"))->GetString();
        } else {
            found << QStringLiteral("fails");
        }
        // Keys are joined with blanks in the order the statement returned them, so "11" means
        // exactly one row.
        QTEST(found.join(u' '), "found");
    }

    // Searches of whole values, beginnings, every value and ranges, on one
    // or two fields of DATA and on the places of a related table, each run
    // and compared with the entries a look at every deciphered value finds
    // (an entry once for each of its places that matches). A value whose
    // order key has a fraction matches no criterion, as the rank finder
    // passes it by: not "*", nor a range, nor a whole value.
    void searchesFindWhatTheValuesShow()
    {
        // A value in order form; none when its key has a fraction.
        using Value = std::optional<QString>;
        struct Entry {
            qint32 key;
            // Name and City in order form, each nullopt when its key has a fraction.
            QList<Value> values; // Name, City
            // One per Visits row of the entry, copies included.
            QList<Value> places;
        };
        std::vector<Entry> entries;
        // Plain deciphered texts for Name, City and Place, which randomCriterion picks from.
        QList<QStringList> known(3);
        auto value = [this](const VCursorPtr& cursor, int field) -> Value {
            // Fields count from 1 in the selected order, with each key column right after its
            // text: Name at 2 with _IName at 3, City at 4 with _ICity at 5.
            const double key = cursor->Field(field + 1)->GetString().toDouble();
            // A key such as 7.5 differs from its floor 7, so a value whose key has a fraction is
            // left without a value.
            if (key != std::floor(key))
                return std::nullopt;
            QString text;
            random.AppFish->DecryptString(cursor->Field(field)->GetString(), text);
            return directory::OrderText(text);
        };
        auto plain = [this](const VCursorPtr& cursor, int field) {
            QString text;
            random.AppFish->DecryptString(cursor->Field(field)->GetString(), text);
            return text;
        };
        int passedBy = 0;
        VCursorPtr data = random.mDatabase->SqlSelect(
            QStringLiteral("SELECT [_IKEY], [Name], [_IName], [City], [_ICity] FROM [DATA]"));
        for (bool more = data->FirstRecord(); more; more = data->NextRecord()) {
            entries.push_back({qint32(data->Field(1)->GetString().toInt()), {}, {}});
            for (int f = 0; f < 2; ++f) {
                entries.back().values << value(data, 2 * f + 2);
                // passedBy counts values left without a value; more than twenty shows that
                // addFractionalKeys changed the directory.
                passedBy += entries.back().values.last() ? 0 : 1;
                known[f] << plain(data, 2 * f + 2);
            }
        }
        VCursorPtr visits =
            random.mDatabase->SqlSelect(QStringLiteral("SELECT [_IKEY], [Place], [_IPlace] FROM [Visits]"));
        for (bool more = visits->FirstRecord(); more; more = visits->NextRecord()) {
            const qint32 key = qint32(visits->Field(1)->GetString().toInt());
            // Copied places keep their entry's key, so an entry may list a place twice, the copy
            // without a value; entries 1001 to 1020 get no places.
            for (Entry& entry : entries) {
                if (entry.key == key) {
                    entry.places << value(visits, 2);
                    passedBy += entry.places.last() ? 0 : 1;
                }
            }
            known[2] << plain(visits, 2);
        }
        QVERIFY(passedBy > 20);

        // A fixed seed of its own keeps the 300 searches the same from run to run.
        QRandomGenerator pick(5);
        for (int search = 0; search < 300; ++search) {
            const QList<SearchFieldPtr> fields = options({QStringLiteral("Data|Name|"), QStringLiteral("Data|City|"),
                                                          QStringLiteral("Visits|Place|")});
            QList<QList<Criterion>> chosen(3);
            for (int f = 0; f < 3; ++f) {
                for (int values = pick.bounded(3); values > 0; --values) {
                    chosen[f] << randomCriterion(pick, known[f]);
                    // Each criterion is appended as a user would add it, so one field may hold two
                    // values separated by a comma.
                    fields[f]->Value = criteria::Appended(fields[f]->Value, chosen[f].last().typed);
                }
            }
            auto holds = [](const QList<Criterion>& criteria, const Value& value) {
                // A field with no criterion stays open, even to a value whose key has a fraction;
                // otherwise the value must exist and match at least one criterion, as values of
                // one field join with OR.
                return criteria.isEmpty()
                    || (value
                        && std::any_of(criteria.begin(), criteria.end(),
                                       [&](const Criterion& c) { return c.matches(*value); }));
            };
            QList<qint32> expected;
            for (const Entry& entry : entries) {
                if (!holds(chosen[0], entry.values[0]) || !holds(chosen[1], entry.values[1]))
                    continue;
                // Without a place criterion Visits is not joined, so an entry counts once; with
                // one it counts once per matching place, as the join returns a row for each.
                if (chosen[2].isEmpty()) {
                    expected << entry.key;
                    continue;
                }
                for (const Value& place : entry.places) {
                    if (holds(chosen[2], place))
                        expected << entry.key;
                }
            }

            const QString sql = build(random, fields);
            VCursorPtr found = random.mDatabase->SqlSelect(sql, 1, 2, 2);
            QVERIFY2(found, qPrintable(sql));
            QList<qint32> keys;
            for (bool more = found->FirstRecord(); more; more = found->NextRecord())
                keys << qint32(found->Field(QStringLiteral("_IKEY"))->GetString().toInt());
            // Both lists are sorted before comparing, since the statement orders its rows by the
            // name and city keys, not by entry key.
            std::sort(keys.begin(), keys.end());
            std::sort(expected.begin(), expected.end());
            QVERIFY2(keys == expected, qPrintable(QStringLiteral("%1 + %2 + %3\n%4")
                                                       .arg(fields[0]->Value, fields[1]->Value, fields[2]->Value, sql)));
        }
        // No search among the 300 may raise a message.
        QCOMPARE(dialogs.messages, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSearchSQL)
#include "tst_searchsql.moc"
