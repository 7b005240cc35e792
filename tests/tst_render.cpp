// The detail page: each case is a template, the page it makes for one entry
// of a small directory, and the messages the user would have seen.
#include "support/FileKinds.h"
#include "support/RecordingDialogs.h"
#include "support/SqlFixture.h"
#include "support/TestServices.h"

#include "engine/Connection.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "render/RenderHTML.h"
#include "tools/DirectoryBuilder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// Reaches what the renderer keeps to itself.
class RenderProbe : public RenderHTML {
public:
    using RenderHTML::RenderHTML;
    using RenderHTML::m_sDataPath;
    using RenderHTML::m_sMediaPath;
    using RenderHTML::m_sPhotoPath;
    using RenderHTML::m_sSource;
    using RenderHTML::m_sTitleBarText;
    using RenderHTML::mHTMLTemplate;
};

namespace {

const QString kSort1 = QStringLiteral("Last Name");
const QString kSort2 = QStringLiteral("First Name");
const QString kNoHtmlEnd = QStringLiteral("Template Error: Unable to Find HTML end tag");

// Enciphers `plain` the way the directory stores its values. The key comes from `convKey` over the
// two sort fields, the same key `init` gives `app.AppFish`, so text stored through this function
// deciphers under the renderer.
QString estring(QString plain)
{
    Blowfish fish;
    fish.Key(MemoryBlock::FromString(directory::convKey(kSort1, kSort2)));
    QString stored;
    fish.EncryptString(plain, stored);
    return stored;
}

// Three entries. Entry 1 fills in most fields and owns rows in every related
// table; entry 2 leaves most fields empty; entry 3 has a name beyond ASCII.
directory::DirectoryContent fixtureContent()
{
    // Entry keys are 1 to 3 in `DATA`. Related rows name their entry by key: `Phones` has three
    // rows for entry 1 and one for entry 2, and `Letters` has none for entry 2, which the "no rows
    // for the entry" cases rely on.
    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Render fixture");
    content.noRecordsFound = QStringLiteral("Nothing found.");
    content.defaultSort1 = kSort1;
    content.defaultSort2 = kSort2;

    // Entry 2 has only a last name, so City, Title and the other fields give the empty values the
    // separator and empty-block cases need. Fax is empty for every entry.
    directory::BuildTable data{QStringLiteral("DATA"), true, {1, 2, 3}, {}};
    data.columns = {
        directory::Column(kSort1, {QStringLiteral("Smith"), QStringLiteral("Jones"), QStringLiteral("Bront\u00eb")}, true),
        directory::Column(kSort2, {QStringLiteral("Ann"), QString(), QStringLiteral("Cy")}, true),
        directory::Column(QStringLiteral("City"), {QStringLiteral("Oslo"), QString(), QStringLiteral("Lima")}),
        directory::Column(QStringLiteral("Title"), {QStringLiteral("Dr"), QString(), QString()}),
        directory::Column(QStringLiteral("Fax"), {QString(), QString(), QString()}),
        directory::Column(QStringLiteral("Home Phone Number"), {QStringLiteral("555-1234"), QString(), QString()}),
        directory::Column(QStringLiteral("Photo"), {QStringLiteral("<PHOTO>ann.jpg"), QString(), QString()}),
    };

    // Entry 1's phones: the middle one has no number.
    directory::BuildTable phones{QStringLiteral("Phones"), true, {1, 1, 1, 2}, {}};
    // For entry 1 the numbers read X, empty, Y, so a list of them shows "X, Y" and a row-by-row
    // rendering meets one empty value between two shown ones.
    phones.columns = {
        directory::Column(QStringLiteral("Number"), {QStringLiteral("X"), QString(), QStringLiteral("Y"), QStringLiteral("Z")}),
        directory::Column(QStringLiteral("Kind"),
               {QStringLiteral("home"), QStringLiteral("fax"), QStringLiteral("work"), QStringLiteral("home")}),
    };

    // Entry 1's rows: all empty; a, empty, c; empty, b, empty.
    directory::BuildTable letters{QStringLiteral("Letters"), true, {1, 1, 1}, {}};
    // Row by row: row 1 shows nothing, row 2 shows a and c around an empty B, row 3 shows only b;
    // the RELTABLE separator and row-tail cases trace through these three rows.
    letters.columns = {
        directory::Column(QStringLiteral("A"), {QString(), QStringLiteral("a"), QString()}),
        directory::Column(QStringLiteral("B"), {QString(), QString(), QStringLiteral("b")}),
        directory::Column(QStringLiteral("C"), {QString(), QStringLiteral("c"), QString()}),
    };

    // The table and field names with blanks check that names are taken whole between their
    // brackets.
    directory::BuildTable links{QStringLiteral("Related Links"), true, {1}, {}};
    links.columns = {directory::Column(QStringLiteral("Url"), {QStringLiteral("http://example.org/a")})};

    // A stored text that deciphers to nothing (blanks only) cannot come from
    // the builder's enciphering, so it is stored as written.
    directory::BuildTable odd{QStringLiteral("Odd"), false, {1}, {}};
    // Passed through `estring`, so this one value is already in stored form when the builder
    // writes it.
    odd.columns = {directory::Column(QStringLiteral("Nothing"), {estring(QStringLiteral("        "))})};

    // `DATA` first, since the renderer reads the entry's own fields from it; the other tables are
    // reached by name from the template.
    content.tables = {data, phones, letters, links, odd};
    return content;
}

// A template's one section with one IF block around `inside`.
QString block(const QString& inside)
{
    // Every `renders` case built with this wraps its text in a UL section holding one IF block and
    // ends the document. The section and IF tags vanish from the page, which is why `page` only
    // appends the end tag.
    return QStringLiteral("<UL><IF>") + inside + QStringLiteral("</IF></UL></HTML>");
}

QString page(const QString& rendered)
{
    // What a `block` template renders to: the block's rendered text followed by the document's end
    // tag, which the renderer keeps.
    return rendered + QStringLiteral("</HTML>");
}

QString eol()
{
    // Separates a message's first line from the template text it quotes, as the error dialogs show
    // it.
    return QStringLiteral("\n");
}

// A value of `length` characters, the letters a to j over and over, so that
// where it was cut can be seen. Its beginnings share one text.
QString longValue(qsizetype length)
{
    // Built once with more than `kLongestValue` characters, so every length the tests ask for is a
    // prefix of it. A shorter result is therefore the beginning of a longer one:
    // `longValue(kRoom)` is what the renderer leaves of `longValue(kLong)` when it cuts it.
    static const QString longest = QStringLiteral("abcdefghij").repeated(Connection::kLongestValue / 10 + 1);
    // Lengths past the shared text are built fresh, each from its own repetition.
    return length <= longest.size() ? longest.left(length) : QStringLiteral("abcdefghij").repeated(length / 10 + 1).left(length);
}

// The texts one after the other, copied once.
QString joined(std::initializer_list<QString> parts)
{
    // Sums the sizes first so the result is allocated once; the expected pages run to millions of
    // characters and would otherwise regrow many times.
    qsizetype size = 0;
    for (const QString& part : parts)
        size += part.size();
    QString text;
    text.reserve(size);
    for (const QString& part : parts)
        text += part;
    return text;
}

// What the page of an entry of very long values holds; the bound leaves
// kRoom after the long value.
constexpr qsizetype kLong = 13000000;
// After one whole `Long` value the page has `kRoom` characters left. The cut values in the bounded
// cases are `kRoom` long, and `Markup` is sized from it.
constexpr qsizetype kRoom = RenderHTML::kPageCharacters - kLong;
// The longest value the directory can hold: its stored form, ten stored
// characters for every eight, just fits the engine's limit.
constexpr qsizetype kLongest = Connection::kLongestValue / 10 * 8;
// One `Rows` row per entry row: each is a one-letter value, and together with `kRowTail` they make
// the page outgrow its bound through repeated template text rather than long values.
constexpr int kManyRows = 20000;
// Three list rows of `kListValue` characters: two fit whole in the bound and the third is cut, as
// `aPageIsBoundedAsAWhole_data` spells out.
constexpr int kListRows = 3;
constexpr qsizetype kListValue = 7000000;
// `<MEDIA>` repeated this often is 7 times as many characters as written, before any placeholder
// is replaced.
constexpr int kPlaceholderCount = 1500000;
// The text after each related row's value, counted against the bound like a value.
const QString kRowTail = QString(1000, u'.');
// Appended once where the page stops being filled, before the template text that follows the
// rendered sections.
const QString kCutNote = QStringLiteral("<p>This page has been cut short: the entry holds more text than a page can "
                                        "show.</p>");

// One entry whose values are millions of characters long: Long; Longest,
// the longest the directory can hold; Markup, which would be cut in the
// middle of a tag after Long; Tags, nothing but placeholders. Related to it:
// many rows of a short value, and a few rows of long ones.
directory::DirectoryContent longContent()
{
    // Built into its own directory by `longDirectory`, separate from the fixture, so only the
    // bounded-page tests pay for its size.
    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Long values");
    content.noRecordsFound = QStringLiteral("Nothing found.");
    content.defaultSort1 = kSort1;
    content.defaultSort2 = kSort2;
    // A single entry with key 1, which every long-value test renders.
    directory::BuildTable data{QStringLiteral("DATA"), true, {1}, {}};
    // Markup is `kRoom - 2` letters then a tag. After a whole `Long` and a one-character
    // separator, exactly one character of room is left at the tag's `<`, so the cut falls just
    // before the tag.
    data.columns = {
        directory::Column(kSort1, {QStringLiteral("Smith")}, true),
        directory::Column(kSort2, {QStringLiteral("Ann")}, true),
        directory::Column(QStringLiteral("Long"), {longValue(kLong)}),
        directory::Column(QStringLiteral("Longest"), {longValue(kLongest)}),
        directory::Column(QStringLiteral("Markup"), {QString(kRoom - 2, u'm') + QStringLiteral("<b>bold</b>")}),
        directory::Column(QStringLiteral("Tags"), {QStringLiteral("<MEDIA>").repeated(kPlaceholderCount)}),
        directory::Column(QStringLiteral("Blanks"), {QStringLiteral("x")}), // given its blanks once built
        directory::Column(QStringLiteral("Open"), {u'<' + longValue(kLong - 1)}),
    };
    // `kManyRows` rows all belonging to entry 1, each holding "r".
    directory::BuildTable rows{QStringLiteral("Rows"), true, std::vector<qint32>(kManyRows, 1), {}};
    rows.columns = {directory::Column(QStringLiteral("V"), QStringList(kManyRows, QStringLiteral("r")))};
    // Each list row holds the same `kListValue`-long text, so the expected list is built from
    // `longValue` prefixes.
    directory::BuildTable pages{QStringLiteral("Pages"), true, std::vector<qint32>(kListRows, 1), {}};
    pages.columns = {directory::Column(QStringLiteral("V"), QStringList(kListRows, longValue(kListValue)))};
    content.tables = {data, rows, pages};
    return content;
}

} // namespace

// Each test writes the template file into the resources folder, builds a `RenderProbe` over `app`
// and compares the rendered page and the recorded dialog messages. `init` restores the shared
// services before every test, so tests that swap the database leave nothing behind.
class TestRender : public QObject {
    Q_OBJECT

private:
    // Holds the `Resources` folder with the template and the `Data` folder with the built
    // directories; all are removed when the test object goes.
    QTemporaryDir mDir;
    // The services the renderer is built from: its database, its cipher and its resource folder,
    // set in `init`.
    TestServices app;
    // The fixture directory, opened once in `initTestCase` and handed back to `app` before every
    // test.
    std::shared_ptr<VDatabase> mDirectory;
    // The folder whose `DynTemplate.det` the renderer reads, and whose absolute path it writes for
    // the placeholders.
    FolderItem mResources;

    // Truncates, so each case's template replaces the previous one entirely. This also recreates
    // the file after the missing-template test removes it.
    void writeTemplate(const QByteArray& bytes)
    {
        // The template name is written in mixed case here; the missing-template test shows the
        // renderer spelling it in lower case.
        QFile file(mResources.Child(QStringLiteral("DynTemplate.det")).NativePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The directory of long values, built when first needed.
    std::shared_ptr<VDatabase> mLongDirectory;
    // Building millions of characters of ciphered values is slow, so the directory is built on the
    // first call and shared by the later long-value tests.
    std::shared_ptr<VDatabase> longDirectory()
    {
        if (!mLongDirectory) {
            const QString path = mDir.filePath(QStringLiteral("Data/long.vdb"));
            directory::DirectoryBuilder::Build(longContent(), path);
            // The builder drops the blanks a value ends in; a disc's own
            // directory may keep millions of them.
            sqlite3* db = nullptr;
            // Single quotes in the ciphered text are doubled so it stays one SQL string literal.
            // The plain value is "x" followed by `kLong - 1` blanks, which the builder would
            // otherwise strip.
            const QByteArray update = QStringLiteral("UPDATE DATA SET Blanks = '%1'")
                                          .arg(estring(u'x' + QString(kLong - 1, u' ')).replace(u'\'', QStringLiteral("''")))
                                          .toLatin1();
            // The update runs only if the database opened.
            const bool updated = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                && sqlite3_exec(db, update.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            // Closes the handle in either case; `sqlite3_close` on a null handle does nothing.
            sqlite3_close(db);
            // The later tests assume the blanks are stored, so a failure stops the whole run
            // rather than letting them pass against a different value.
            if (!updated)
                qFatal("The long directory's blanks could not be stored");
            // Opened through the program's own database class, as the renderer will read it.
            mLongDirectory = std::make_shared<VDatabase>();
            mLongDirectory->Open(FolderItem(path));
        }
        return mLongDirectory;
    }

    // The folder paths as the renderer writes them into the page.
    QString expand(QString text) const
    {
        // The expected texts write `{PHOTO}`, `{MEDIA}` and `{DATA}` because the resource path
        // differs on every run. The renderer writes forward slashes in the folder's own path and
        // backslashes in the parts it adds, as `initializeFixesThePathsWithBackslashes` checks.
        const QString data = mResources.AbsolutePath();
        return text.replace(QStringLiteral("{PHOTO}"), data + QStringLiteral("Media\\photos\\"))
            .replace(QStringLiteral("{MEDIA}"), data + QStringLiteral("Media\\"))
            .replace(QStringLiteral("{DATA}"), data);
    }

private slots:
    // Runs once before all tests: the fixture directory must open without error, or every
    // `renders` row would fail for an unrelated reason.
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        QVERIFY(QDir(mDir.path()).mkpath(QStringLiteral("Resources")));
        mResources = FolderItem(mDir.filePath(QStringLiteral("Resources")));
        const QString database = mDir.filePath(QStringLiteral("Data/fixture.vdb"));
        directory::DirectoryBuilder::Build(fixtureContent(), database);
        mDirectory = std::make_shared<VDatabase>();
        mDirectory->Open(FolderItem(database));
        QCOMPARE(mDirectory->ErrNumber(), 0);
    }

    // Runs before each test function. It hands back the fixture, because some tests point
    // `app.mDatabase` elsewhere or reset it, and a fresh cipher, so `GroupsDeciphered` counts only
    // the current test's work.
    void init()
    {
        app.mDatabase = mDirectory;
        app.AppFish = std::make_shared<Blowfish>();
        app.AppFish->Key(MemoryBlock::FromString(directory::convKey(kSort1, kSort2)));
        app.mResourceFolder = mResources;
    }

    // Each row is a template, the entry key, the expected page with folder placeholders and the
    // dialog messages in order. The small tag texts below are reused across rows.
    void renders_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");

        const QString city = QStringLiteral("<DATA><[DATA].[City]></DATA>");
        const QString title = QStringLiteral("<DATA><[DATA].[Title]></DATA>");
        const QString fax = QStringLiteral("<DATA><[DATA].[Fax]></DATA>");
        const QString kinds = QStringLiteral("<RELTABLE><DATA><[Phones].[Kind]></DATA>;</RELTABLE>");
        const QString letterA = QStringLiteral("<RELTABLE>{<DATA><[Letters].[A]></DATA>}</RELTABLE>");

        // --- the page and its sections -------------------------------------
        QTest::newRow("no section: copied to the end of the document, tags and all")
            << QStringLiteral("<html>A <IF>%1</IF> <MEDIA>x</HTML>after").arg(city) << 1
            << QStringLiteral("<html>A <IF>%1</IF> {MEDIA}x</HTML>").arg(city) << QStringList();
        // Each section is replaced by its lead and its rendered block, and the "|" text between
        // sections is copied as is.
        QTest::newRow("sections UL UR LL LR in order all render")
            << QStringLiteral("<UL>u<IF>%1</IF></UL>|<UR>r<IF>%2</IF></UR>|<LL>l<IF>%1</IF></LL>|<LR>x<IF>%2</IF>"
                              "</LR></HTML>")
                   .arg(city, title)
            << 1 << page(QStringLiteral("uOslo|rDr|lOslo|xDr")) << QStringList();
        // Rendering only begins at a UL section: the UR before it comes out exactly as written,
        // and the UL after it renders.
        QTest::newRow("a UR section before the UL section is copied unrendered")
            << QStringLiteral("a<UR>r<IF>%1</IF></UR>b<UL>u<IF>%2</IF></UL>c</HTML>").arg(city, title) << 1
            << QStringLiteral("a<UR>r<IF>%1</IF></UR>buDrc</HTML>").arg(city) << QStringList();
        // The first and last UL sections render ("1Oslo", "3Dr"), while the UR between them is
        // copied tag for tag.
        QTest::newRow("a UR section between two UL sections is copied unrendered")
            << QStringLiteral("<UL>1<IF>%1</IF></UL><UR>2<IF>%1</IF></UR><UL>3<IF>%2</IF></UL></HTML>").arg(city, title)
            << 1 << QStringLiteral("1Oslo<UR>2<IF>%1</IF></UR>3Dr</HTML>").arg(city) << QStringList();
        // The block ends at the first end tag of any section kind, here `</LR>`. Copying resumes
        // after `</UL>`, so "mid" is not shown.
        QTest::newRow("the end tag of the first kind that occurs closes the section")
            << QStringLiteral("<UL>u<IF>%1</IF></LR>mid</UL>end</HTML>").arg(city) << 1
            << QStringLiteral("uOsloend</HTML>") << QStringList();
        // Entry 2 has no City, so the UL's only block is empty and the section goes with its lead.
        // The UR has no IF block, so it goes as well.
        QTest::newRow("sections that show nothing vanish, lead and all")
            << QStringLiteral("a<UL>lead<IF>%1</IF></UL>b<UR>no blocks</UR>c</HTML>").arg(city) << 2
            << QStringLiteral("abc</HTML>") << QStringList();
        // A section shows its lead and its blocks only: "two" and "three" are dropped, and the Fax
        // block is empty.
        QTest::newRow("text between and after the blocks is dropped")
            << QStringLiteral("<UL>lead<IF>%1</IF>two<IF>%2</IF>three</UL></HTML>").arg(city, fax) << 1
            << page(QStringLiteral("leadOslo")) << QStringList();
        // A block's text shows only through its tags, so plain text in an IF block leaves the
        // section empty.
        QTest::newRow("an IF block without tags shows nothing")
            << QStringLiteral("<UL>lead<IF>plain text</IF></UL></HTML>") << 1 << page(QString()) << QStringList();
        // The first end tag ends the document; the section after it is never read.
        QTest::newRow("text after the end of the document is dropped")
            << QStringLiteral("a</HTML>b<UL>u<IF>%1</IF></UL></HTML>").arg(city) << 1 << QStringLiteral("a</HTML>")
            << QStringList();
        // Without an end tag the page is empty and the user is told once.
        QTest::newRow("no end of the document: nothing is shown")
            << QStringLiteral("<UL>u<IF>%1</IF></UL>").arg(city) << 1 << QString() << QStringList{kNoHtmlEnd};
        // The second UL has no end tag: the page stops before it, without the document's end tag.
        QTest::newRow("a section without end tag ends the page before it")
            << QStringLiteral("<UL>1<IF>%1</IF></UL>a<UL>2<IF>%1</IF></HTML>").arg(city) << 1
            << QStringLiteral("1Osloa") << QStringList{QStringLiteral("Template Error: Unable to Find Section end tag")};
        // The document ends inside the section: its block renders and the page stops there, so
        // neither the rest nor `</HTML>` is shown.
        QTest::newRow("a section that ends after the end of the document ends the page")
            << QStringLiteral("a<UL>u<IF>%1</IF></HTML>b</UL>c</HTML>").arg(city) << 1 << QStringLiteral("auOslo")
            << QStringList();
        // Blocks are rendered in turn. The second IF is never closed, so it and the text after it
        // are dropped and reported.
        QTest::newRow("an unclosed IF block shows nothing; the blocks before it stand")
            << QStringLiteral("<UL>lead<IF>%1</IF>x<IF>%2</UL></HTML>").arg(city, title) << 1
            << page(QStringLiteral("leadOslo")) << QStringList{QStringLiteral("Template Error: Unable to Find IF end tag")};
        // `<MEDIA>`, `<GRAPHIC>` and `<IMAGE>` all become the media path, `<DATAPATH>` the data
        // path and `<PHOTO>` the photo path. The Photo field's own `<PHOTO>` is replaced the same
        // way.
        QTest::newRow("placeholders in the template and in values are replaced")
            << QStringLiteral("<MEDIA>|<DATAPATH>|<GRAPHIC>|<IMAGE>|<PHOTO>") + block(QStringLiteral("<DATA><[DATA].[Photo]></DATA>"))
            << 1 << page(QStringLiteral("{MEDIA}|{DATA}|{MEDIA}|{MEDIA}|{PHOTO}{PHOTO}ann.jpg")) << QStringList();

        // --- which tag renders a block -------------------------------------
        QTest::newRow("RELTABLE wins over DATA; DATA in the block lead stays as written")
            << block(QStringLiteral("a%1b%2c").arg(city, kinds)) << 1
            << page(QStringLiteral("a%1bhome;fax;work;").arg(city)) << QStringList();
        // With a TITLEBAR in the block, the DATA tags before and after it are copied as written
        // around the bracketed Title.
        QTest::newRow("TITLEBAR wins; tags outside it stay as written in lead and tail")
            << block(QStringLiteral("%1[<TITLEBAR>%2</TITLEBAR>]%1").arg(city, title)) << 1
            << page(QStringLiteral("%1[Dr]%1").arg(city)) << QStringList();
        // The third TITLEBAR holds only plain text, so the second (Title, "Dr") gives the value;
        // the City TITLEBAR and the dashes between them are not shown.
        QTest::newRow("TITLEBAR: the last tag with DATA or RELTABLE gives the value")
            << block(QStringLiteral("(<TITLEBAR>%1</TITLEBAR>-<TITLEBAR>%2</TITLEBAR>-<TITLEBAR>plain</TITLEBAR>)")
                         .arg(city, title))
            << 1 << page(QStringLiteral("(Dr)")) << QStringList();
        // The last TITLEBAR names Fax, which is empty: the whole block is empty although City has
        // a value.
        QTest::newRow("TITLEBAR: a last tag that shows nothing empties the block")
            << block(QStringLiteral("(<TITLEBAR>%1</TITLEBAR><TITLEBAR>%2</TITLEBAR>)").arg(city, fax)) << 1
            << page(QString()) << QStringList();
        // In the first block "a" leads the value and "b" is dropped, then the block tail "c"
        // follows. In the second the phone rows give X/, an empty number that still gets its "/"
        // because something was already shown, and Y/.
        QTest::newRow("TITLEBAR content: DATA without tail, RELTABLE rows")
            << block(QStringLiteral("<TITLEBAR>a%1b</TITLEBAR>c</IF><IF>P: <TITLEBAR><RELTABLE><DATA><[Phones].[Number]>"
                                    "</DATA>/</RELTABLE></TITLEBAR>.")
                         .arg(city))
            << 1 << page(QStringLiteral("aOslocP: X//Y/.")) << QStringList();
        // Text up to the unclosed TITLEBAR stands; the unclosed part and everything after it are
        // not shown.
        QTest::newRow("an unclosed TITLEBAR shows nothing from there on")
            << block(QStringLiteral("t:<TITLEBAR>%1</TITLEBAR> x <TITLEBAR>%2 y").arg(city, title)) << 1
            << page(QStringLiteral("t:Oslo x ")) << QStringList{QStringLiteral("Template Error: Unable to Find TITLEBAR end tag")};

        // --- DATA tags -----------------------------------------------------
        QTest::newRow("DATA: lead, value and tail") << block(QStringLiteral("L%1T").arg(city)) << 1
                                                    << page(QStringLiteral("LOsloT")) << QStringList();
        // One empty value empties its whole block, lead and tail included.
        QTest::newRow("DATA: an empty value empties the block") << block(QStringLiteral("L%1T").arg(fax)) << 1
                                                                << page(QString()) << QStringList();
        // Text inside the DATA tag around the bracket belongs to the value and shows only when the
        // value does.
        QTest::newRow("DATA: text around the bracket goes with the value")
            << block(QStringLiteral("L<DATA>in <[DATA].[City]>, Norway</DATA>T")) << 1
            << page(QStringLiteral("Lin Oslo, NorwayT")) << QStringList();
        QTest::newRow("DATA: text around the bracket vanishes with an empty value")
            << block(QStringLiteral("L<DATA>in <[DATA].[Fax]>, Norway</DATA>T")) << 1 << page(QString())
            << QStringList();
        // Unlike an empty value, a value that deciphers to nothing keeps its brackets' text and
        // the block, and the user is told.
        QTest::newRow("DATA: a value that deciphers to nothing leaves the text around it")
            << block(QStringLiteral("L<DATA>(<[Odd].[Nothing]>)</DATA>T")) << 1 << page(QStringLiteral("L()T"))
            << QStringList{QStringLiteral("Error! Unable to obtain text")};
        // Between two values the ", " separator is shown as written.
        QTest::newRow("DATA: comma separator between two values")
            << block(QStringLiteral("%1, %2").arg(city, title)) << 1 << page(QStringLiteral("Oslo, Dr")) << QStringList();
        // An empty value takes the comma separator that follows it, so "Dr" stands alone.
        QTest::newRow("DATA: comma separator after an empty value is dropped")
            << block(QStringLiteral("%1, %2").arg(fax, title)) << 1 << page(QStringLiteral("Dr")) << QStringList();
        // An empty value also takes the comma separator before it.
        QTest::newRow("DATA: comma separator before an empty value is dropped")
            << block(QStringLiteral("%1, %2").arg(city, fax)) << 1 << page(QStringLiteral("Oslo")) << QStringList();
        // Both separators around the empty Fax go, so Oslo and Dr meet with nothing between them.
        QTest::newRow("DATA: A, empty, C with commas gives A directly followed by C")
            << block(QStringLiteral("%1, %2, %3").arg(city, fax, title)) << 1 << page(QStringLiteral("OsloDr"))
            << QStringList();
        // A separator without a comma is kept after an empty value: " and Dr" keeps its leading
        // blank.
        QTest::newRow("DATA: a separator without comma after an empty value stays")
            << block(QStringLiteral("%1 and %2").arg(fax, title)) << 1 << page(QStringLiteral(" and Dr"))
            << QStringList();
        // A separator without a comma before an empty value still goes, as with a comma.
        QTest::newRow("DATA: a separator without comma before an empty value goes")
            << block(QStringLiteral("%1 and %2").arg(city, fax)) << 1 << page(QStringLiteral("Oslo")) << QStringList();
        // Entry 1's numbers are X, empty and Y. The empty one is skipped and the rest are joined
        // with ", ". "before " and " after" inside the tag are dropped, while the block's L and T
        // stay.
        QTest::newRow("DATA list: the rows' values joined, empty ones skipped, text around dropped")
            << block(QStringLiteral("L<DATA>before <,[Phones].[Number],> after</DATA>T")) << 1
            << page(QStringLiteral("LX, YT")) << QStringList();
        // The City value and the blank before the list bracket are not shown: one list bracket
        // turns the whole tag into a list.
        QTest::newRow("DATA list: a list bracket anywhere makes a list")
            << block(QStringLiteral("<DATA><[DATA].[City]> <,[Phones].[Number],></DATA>")) << 1
            << page(QStringLiteral("X, Y")) << QStringList();
        // Entry 2 has no Letters rows: the list is empty and so is the block.
        QTest::newRow("DATA list: no rows for the entry")
            << block(QStringLiteral("L<DATA><,[Letters].[A],></DATA>T")) << 2 << page(QString()) << QStringList();
        QTest::newRow("DATA: a field whose caption has blanks")
            << block(QStringLiteral("<DATA><[DATA].[Home Phone Number]></DATA>")) << 1 << page(QStringLiteral("555-1234"))
            << QStringList();
        QTest::newRow("DATA: a table whose name has blanks")
            << block(QStringLiteral("<DATA><[Related Links].[Url]></DATA>")) << 1
            << page(QStringLiteral("http://example.org/a")) << QStringList();
        QTest::newRow("DATA: values beyond ASCII come through unchanged")
            << block(QStringLiteral("<DATA><[DATA].[Last Name]></DATA>")) << 3 << page(QStringLiteral("Bront\u00eb"))
            << QStringList();
        // The message quotes the whole tag text, and the page shows it unrendered.
        QTest::newRow("DATA: an empty table name shows the tag as written")
            << block(QStringLiteral("<DATA>x<[].[City]>y</DATA>")) << 1 << page(QStringLiteral("x<[].[City]>y"))
            << QStringList{QStringLiteral("Error! TABLE tag does not contain a table name.") + eol()
                           + QStringLiteral("x<[].[City]>y")};
        // Without "].[" there is no table name, and the error reads as for an empty one.
        QTest::newRow("DATA: a table name without \"].[\" counts as empty")
            << block(QStringLiteral("<DATA><[DATA]></DATA>")) << 1 << page(QStringLiteral("<[DATA]>"))
            << QStringList{QStringLiteral("Error! TABLE tag does not contain a table name.") + eol()
                           + QStringLiteral("<[DATA]>")};
        QTest::newRow("DATA: an empty field name shows the tag as written")
            << block(QStringLiteral("<DATA><[DATA].[]></DATA>")) << 1 << page(QStringLiteral("<[DATA].[]>"))
            << QStringList{QStringLiteral("Error! Tag does not contain a field name.") + eol()
                           + QStringLiteral("<[DATA].[]>")};
        // The field name needs its closing "]".
        QTest::newRow("DATA: a field name without closing bracket counts as empty")
            << block(QStringLiteral("<DATA><[DATA].[City</DATA>")) << 1 << page(QStringLiteral("<[DATA].[City"))
            << QStringList{QStringLiteral("Error! Tag does not contain a field name.") + eol()
                           + QStringLiteral("<[DATA].[City")};
        // The field name runs to the list's "],", so it reads "City]> x" and no such field exists;
        // the block is empty.
        QTest::newRow("DATA: a list's closing bracket wins over an earlier value one")
            << block(QStringLiteral("<DATA><[DATA].[City]> x],></DATA>")) << 1 << page(QString())
            << QStringList{QStringLiteral("Error! Unable to read from the field named City]> x in the table named DATA")};
        QTest::newRow("DATA: a missing field is named with its blanks")
            << block(QStringLiteral("<DATA><[DATA].[Mobile Phone Number]></DATA>")) << 1 << page(QString())
            << QStringList{QStringLiteral(
                   "Error! Unable to read from the field named Mobile Phone Number in the table named DATA")};
        // Two reports: the query error with the engine's own text, then the field that could not
        // be read.
        QTest::newRow("DATA: a missing table")
            << block(QStringLiteral("<DATA><[Nowhere].[City]></DATA>")) << 1 << page(QString())
            << QStringList{QStringLiteral("Error 1 retrieving information from table named: Nowhere") + eol()
                               + QStringLiteral("no such table: Nowhere"),
                           QStringLiteral("Error! Unable to read from the field named City in the table named Nowhere")};
        // A list names only the failed query; there are no rows to read fields from.
        QTest::newRow("DATA list: a missing table")
            << block(QStringLiteral("<DATA><,[Nowhere].[City],></DATA>")) << 1 << page(QString())
            << QStringList{QStringLiteral("Error 1 retrieving information from table named: Nowhere") + eol()
                           + QStringLiteral("no such table: Nowhere")};
        // The query succeeds with entry 1's three phone rows, and the missing field is reported
        // once for each of them.
        QTest::newRow("DATA list: a missing field is reported for every row")
            << block(QStringLiteral("<DATA><,[Phones].[Nope],></DATA>")) << 1 << page(QString())
            << QStringList(3, QStringLiteral("Error! Unable to read from the field named Nope in the table named Phones"));
        // 5000 failures, but the dialogs stop after ten so a broken template cannot bury the user
        // in messages.
        QTest::newRow("DATA: a page reports its first ten problems, however many it has")
            << block(QStringLiteral("<DATA><[DATA].[Nope]></DATA>").repeated(5000)) << 1 << page(QString())
            << QStringList(10, QStringLiteral("Error! Unable to read from the field named Nope in the table named DATA"));
        // A table name containing "]" cannot be written inside the brackets of a quoted name. The
        // tag is shown as written, and no query runs.
        QTest::newRow("DATA: a table name that cannot be quoted is never queried")
            << block(QStringLiteral("<DATA><[DATA] WHERE 1=1 --].[City]></DATA>")) << 1
            << page(QStringLiteral("<[DATA] WHERE 1=1 --].[City]>"))
            << QStringList{QStringLiteral("Error! Details could not query the table named DATA] WHERE 1=1 --")};
        // Oslo and its separator stand; the unclosed Title tag and what follows are dropped.
        QTest::newRow("DATA: an unclosed tag ends the scan; the tags before it stand")
            << block(QStringLiteral("%1, <DATA><[DATA].[Title]>").arg(city)) << 1 << page(QStringLiteral("Oslo, "))
            << QStringList{QStringLiteral("Template Error: Unable to Find DATA end tag")};

        // --- RELTABLE tags -------------------------------------------------
        QTest::newRow("RELTABLE: no rows for the entry empties the block, lead and all")
            << block(QStringLiteral("lead") + letterA) << 2 << page(QString()) << QStringList();
        // Entry 1 has three phone rows, so lead, value and tail repeat three times after the
        // block's L.
        QTest::newRow("RELTABLE: row lead, value and row tail for every row")
            << block(QStringLiteral("L<RELTABLE>[<DATA><[Phones].[Kind]></DATA>]</RELTABLE>")) << 1
            << page(QStringLiteral("L[home][fax][work]")) << QStringList();
        // The ", " row lead is dropped even before the first row.
        QTest::newRow("RELTABLE: a row lead with a comma is never shown")
            << block(QStringLiteral("<RELTABLE>, <DATA><[Phones].[Kind]></DATA>;</RELTABLE>")) << 1
            << page(QStringLiteral("home;fax;work;")) << QStringList();
        // Row 1 is all empty and shows nothing. Row 2 gives "(a, c)", since one comma separator
        // goes with the empty B. Row 3 loses its "(" with the empty A, shows b, drops the
        // separator before the empty C and keeps ")".
        QTest::newRow("RELTABLE: comma separators follow the last non-empty value of the row")
            << block(QStringLiteral("<RELTABLE>(<DATA><[Letters].[A]></DATA>, <DATA><[Letters].[B]></DATA>, "
                                    "<DATA><[Letters].[C]></DATA>)</RELTABLE>"))
            << 1 << page(QStringLiteral("(a, c)b)")) << QStringList();
        // Row 2: "[a" then " " before the empty B is dropped, and "]". Row 3: the lead goes with
        // the empty A, and " b]" remains.
        QTest::newRow("RELTABLE: separators without comma")
            << block(QStringLiteral("<RELTABLE>[<DATA><[Letters].[A]></DATA> <DATA><[Letters].[B]></DATA>]</RELTABLE>"))
            << 1 << page(QStringLiteral("[a] b]")) << QStringList();
        // Letters rows: empty (no tail yet), "{a}", then empty, which still gets "}".
        QTest::newRow("RELTABLE: no row tail until something was shown, then always")
            << block(letterA) << 1 << page(QStringLiteral("{a}}")) << QStringList();
        // The Phones tag first shows home;fax;work;, so the Letters tag's first empty row already
        // gets its "}". The lead shows, while "between" and "after" do not.
        QTest::newRow("RELTABLE: two tags share the rows; text between and after them is dropped")
            << block(QStringLiteral("lead%1between%2after").arg(kinds, letterA)) << 1
            << page(QStringLiteral("leadhome;fax;work;}{a}}")) << QStringList();
        // "Kind: " before the bracket is dropped in a row, while " (x)" after it is shown with
        // each value.
        QTest::newRow("RELTABLE: text before a bracket is dropped, text after it shown")
            << block(QStringLiteral("<RELTABLE><DATA>Kind: <[Phones].[Kind]> (x)</DATA>;</RELTABLE>")) << 1
            << page(QStringLiteral("home (x);fax (x);work (x);")) << QStringList();
        // The second tag names `DATA` but reads `Phones`.Number for the row. The fax row's number
        // is empty, so its "-" separator goes.
        QTest::newRow("RELTABLE: every field comes from the tag's table")
            << block(QStringLiteral("<RELTABLE><DATA><[Phones].[Kind]></DATA>-<DATA><[DATA].[Number]></DATA>;</RELTABLE>"))
            << 1 << page(QStringLiteral("home-X;fax;work-Y;")) << QStringList();
        // Inside a related table a list bracket gives the current row's value, not a joined list.
        QTest::newRow("RELTABLE: a list bracket shows the row's value")
            << block(QStringLiteral("<RELTABLE><DATA><,[Phones].[Kind],></DATA>;</RELTABLE>")) << 1
            << page(QStringLiteral("home;fax;work;")) << QStringList();
        // The "(" before the bracket is dropped as in every row, while ")" after it stays although
        // the value deciphers to nothing.
        QTest::newRow("RELTABLE: a value that deciphers to nothing leaves its suffix")
            << block(QStringLiteral("<RELTABLE><DATA>(<[Odd].[Nothing]>)</DATA></RELTABLE>")) << 1
            << page(QStringLiteral(")")) << QStringList{QStringLiteral("Error! Unable to obtain text")};
        // The second tag's table name cannot be quoted. This empties the block, including the
        // first tag's rows, and gives two reports.
        QTest::newRow("RELTABLE: a table that cannot be queried empties the whole block")
            << block(kinds + QStringLiteral("<RELTABLE><DATA><[Bad]x].[Kind]></DATA></RELTABLE>")) << 1
            << page(QString())
            << QStringList{QStringLiteral("Error! Details could not query the table named Bad]x"),
                           QStringLiteral("Could not open table for detail display.")};
        // The message quotes the tag's text from the RELTABLE's start to the end of the template;
        // the Phones tag after it still renders.
        QTest::newRow("RELTABLE: an empty table name skips that tag only")
            << block(QStringLiteral("<RELTABLE><DATA><[].[Kind]></DATA></RELTABLE>") + kinds) << 1
            << page(QStringLiteral("home;fax;work;"))
            << QStringList{QStringLiteral("Error! TABLE tag does not contain a table name.") + eol()
                           + QStringLiteral("<DATA><[].[Kind]></DATA></RELTABLE>")};
        // The failed query is reported and gives no rows, so the block is empty without a read
        // error.
        QTest::newRow("RELTABLE: a missing table shows no rows")
            << block(QStringLiteral("<RELTABLE><DATA><[Nowhere].[Kind]></DATA></RELTABLE>")) << 1 << page(QString())
            << QStringList{QStringLiteral("Error 1 retrieving information from table named: Nowhere") + eol()
                           + QStringLiteral("no such table: Nowhere")};
        // The empty field name is reported once per row while the Kind tag renders, so three
        // messages appear.
        QTest::newRow("RELTABLE: an empty field name is reported for every row")
            << block(QStringLiteral("<RELTABLE><DATA><[Phones].[]></DATA><DATA><[Phones].[Kind]></DATA>;</RELTABLE>"))
            << 1 << page(QStringLiteral("home;fax;work;"))
            << QStringList(3, QStringLiteral("Error! Tag does not contain a field name.") + eol()
                                  + QStringLiteral("<[Phones].[]>"));
        // A DATA tag with no bracket is taken as a field name that is empty, and its text "x" is
        // quoted.
        QTest::newRow("RELTABLE: a DATA tag without field part counts as an empty field name")
            << block(QStringLiteral("<RELTABLE><DATA><[Phones].[Kind]></DATA><DATA>x</DATA>;</RELTABLE>")) << 1
            << page(QStringLiteral("home;fax;work;"))
            << QStringList(3, QStringLiteral("Error! Tag does not contain a field name.") + eol() + QStringLiteral("x"));
        // Every row fails, so nothing is shown and each of the three rows is reported.
        QTest::newRow("RELTABLE: a missing field is reported for every row")
            << block(QStringLiteral("<RELTABLE><DATA><[Phones].[Nope]></DATA>;</RELTABLE>")) << 1 << page(QString())
            << QStringList(3, QStringLiteral("Error! Unable to read from the field named Nope in the table named Phones"));
        // The Phones tag before the unclosed RELTABLE stands; "x" and the unclosed tag are
        // dropped.
        QTest::newRow("RELTABLE: an unclosed tag ends the scan; the tags before it stand")
            << block(kinds + QStringLiteral("x<RELTABLE><DATA><[Letters].[A]></DATA>")) << 1
            << page(QStringLiteral("home;fax;work;"))
            << QStringList{QStringLiteral("Template Error: Unable to Find RELTABLE end tag")};
        // Each row stops at the unclosed Number tag, so only "[kind]" shows, and the missing end
        // tag is reported only once.
        QTest::newRow("RELTABLE: an unclosed DATA tag cuts every row there, reported once")
            << block(QStringLiteral("<RELTABLE>[<DATA><[Phones].[Kind]></DATA>]<DATA><[Phones].[Number]></RELTABLE>"))
            << 1 << page(QStringLiteral("[home][fax][work]"))
            << QStringList{QStringLiteral("Template Error: Unable to Find DATA end tag")};
    }

    // A fresh renderer per row, so nothing carries over from the previous template.
    void renders()
    {
        QFETCH(QString, templateText);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);

        // Written as UTF-8, which the renderer takes as such when the bytes are valid.
        writeTemplate(templateText.toUtf8());
        // Records the messages the renderer would show in dialogs; `messages` collects them in
        // order.
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        // Reads the template written just above.
        renderer.Initialize();
        const QString rendered = renderer.BuildDetails(QString(), key, QString(), QString());
        // The expected text is written with placeholders; `expand` turns them into this run's
        // folder paths.
        QCOMPARE(rendered, expand(expected));
        QCOMPARE(dialogs.messages, messages);
    }

    // However often a template names a long value, and however many rows a
    // related table gives, the page stays within its bound: what comes
    // after is cut, and the page says so once, at its end.
    void aPageIsBoundedAsAWhole_data()
    {
        // Every row renders entry 1 of the long directory. The expected pages are assembled with
        // `joined` because they run to millions of characters.
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("expected");

        const QString longTag = QStringLiteral("<DATA><[DATA].[Long]></DATA>");
        const QString whole = longValue(kLong);
        const QString cut = longValue(kRoom);
        const QString end = QStringLiteral("</HTML>");
        // Values count against the bound, while template text is not counted. The first value
        // fills `kLong`, the second gets the `kRoom` left, and each later tag is empty and takes
        // its blank separator with it, so one " " is left before "</p>".
        QTest::newRow("a long value named sixty times: the first whole, the next cut, the rest not shown")
            << QStringLiteral("<html><BODY><UL><IF><p>%1</p></IF></UL></BODY></HTML>").arg((longTag + u' ').repeated(60))
            << joined({QStringLiteral("<html><BODY><p>"), whole, QStringLiteral(" "), cut, QStringLiteral(" </p>"), kCutNote,
                       QStringLiteral("</BODY></HTML>")});
        // `kLongest` fits within the bound on its own, so it is shown whole with no cut note.
        QTest::newRow("the longest value the directory can hold shows whole")
            << block(QStringLiteral("<DATA><[DATA].[Longest]></DATA>")) << joined({longValue(kLongest), end});
        // The bound spans sections: the UR gets what the UL left, and the LL is empty and
        // vanishes, leaving its separator and then the note.
        QTest::newRow("a long value in sections of their own")
            << QStringLiteral("<UL><IF>%1</IF></UL>|<UR><IF>%1</IF></UR>|<LL><IF>%1</IF></LL></HTML>").arg(longTag)
            << joined({whole, QStringLiteral("|"), cut, QStringLiteral("|"), kCutNote, end});
        // After `whole` and "|" one character of room is left, reached at the tag's "<", so the
        // value ends with its `kRoom - 2` letters.
        QTest::newRow("a value cut in a tag ends before the tag")
            << block(longTag + QStringLiteral("|<DATA><[DATA].[Markup]></DATA>"))
            << joined({whole, QStringLiteral("|"), QString(kRoom - 2, u'm'), kCutNote, end});
        // Each row adds 1 + 1000 characters, and a row is shown while its value begins within the
        // bound, so its tail may run past it. With an illustrative bound of 3000: (3000 + 1000) /
        // 1001 = 3 rows, 3003 characters.
        const qsizetype rowsShown = (RenderHTML::kPageCharacters + kRowTail.size()) / (kRowTail.size() + 1);
        QTest::newRow("a related table's rows stop at the bound, their repeated text counted")
            << block(QStringLiteral("<RELTABLE><DATA><[Rows].[V]></DATA>%1</RELTABLE>").arg(kRowTail))
            << joined({(u'r' + kRowTail).repeated(rowsShown), kCutNote, end});
        // Two rows fit whole; the third is cut to what the bound leaves after them and their
        // separators.
        const QString listed = longValue(kListValue);
        QTest::newRow("a list stops at the bound")
            << block(QStringLiteral("<DATA><,[Pages].[V],></DATA>"))
            << joined({listed, QStringLiteral(", "), listed, QStringLiteral(", "),
                       longValue(RenderHTML::kPageCharacters - 2 * kListValue - 2), kCutNote, end});
        // The TITLEBAR's value uses the first `kLong` of the bound, and the next block gets only
        // the `kRoom` left.
        QTest::newRow("a long value in a TITLEBAR and in the block after it")
            << block(QStringLiteral("<TITLEBAR>%1</TITLEBAR></IF><IF>(%1)").arg(longTag))
            << joined({whole, QStringLiteral("("), cut, QStringLiteral(")"), kCutNote, end});
    }

    void aPageIsBoundedAsAWhole()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, expected);

        // Each row switches to the long directory; `init` restores the fixture for the next test.
        app.mDatabase = longDirectory();
        writeTemplate(templateText.toUtf8());
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        // Counts the cipher groups deciphered during this rendering only.
        const qint64 groupsBefore = app.AppFish->GroupsDeciphered;
        const QString rendered = renderer.BuildDetails(QString(), 1, QString(), QString());
        const qint64 groups = app.AppFish->GroupsDeciphered - groupsBefore;
        // Compares sizes first: a mismatch in strings this long is easier to read as two numbers.
        QCOMPARE(rendered.size(), expected.size());
        QCOMPARE(rendered, expected);
        QCOMPARE(dialogs.messages, QStringList());
        // Rendered text may exceed the value bound only by the template text, and its separators
        // taken at most twice over, plus the cut note.
        QVERIFY(rendered.size() <= RenderHTML::kPageCharacters + 2 * templateText.size() + kCutNote.size());
        // Nothing is deciphered past the bound: no value twice whole.
        QVERIFY2(groups <= RenderHTML::kPageCharacters / 8 + kManyRows, qPrintable(QString::number(groups)));
    }

    // The blanks a value ends in are deciphered before they are dropped:
    // they take their part of the page as the characters shown do, or a
    // template naming a value of one letter and millions of blanks would
    // decipher it whole each time.
    void blanksAValueEndsInCountAgainstThePage()
    {
        // The Blanks value here is "x" followed by `kLong - 1` blanks, as stored by
        // `longDirectory`.
        app.mDatabase = longDirectory();
        constexpr int kNamed = 10;
        writeTemplate(block(QStringLiteral("<DATA><[DATA].[Blanks]></DATA>|").repeated(kNamed)
                            + QStringLiteral("<DATA><[DATA].[Long]></DATA>"))
                          .toUtf8());
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        const qint64 groupsBefore = app.AppFish->GroupsDeciphered;
        const QString rendered = renderer.BuildDetails(QString(), 1, QString(), QString());
        const qint64 groups = app.AppFish->GroupsDeciphered - groupsBefore;
        QCOMPARE(dialogs.messages, QStringList());
        // The first value shows whole; the second fills what is left of the
        // page; the long value after them no longer fits.
        QVERIFY(rendered.startsWith(QStringLiteral("x|x   ")));
        // A hundred letters of `Long` would appear if it got any room after the blanks.
        QVERIFY(!rendered.contains(longValue(100)));
        QVERIFY(rendered.endsWith(kCutNote + QStringLiteral("</HTML>")));
        // The ten "|" separators and a small margin are allowed beyond the bound and the note.
        QVERIFY(rendered.size() <= RenderHTML::kPageCharacters + kNamed + kCutNote.size() + 100);
        // Blanks at a cut are read on as far as the stored beginning that
        // was read goes, twice what fits at most.
        QVERIFY2(groups <= 2 * (RenderHTML::kPageCharacters / 8), qPrintable(QString::number(groups)));
    }

    // A value cut where a tag of its own begins shows nothing of that tag,
    // but was deciphered as far as the page had room: a value that is one
    // tag from its first character, named again and again, is deciphered
    // once, not once for every time it is named.
    void aValueCutToNothingFillsThePage()
    {
        // `Open` is `kLong` characters whose first is "<", so after `Long` the room left ends
        // inside a tag that begins at its first character.
        app.mDatabase = longDirectory();
        constexpr int kNamed = 20;
        writeTemplate(block(QStringLiteral("<DATA><[DATA].[Long]></DATA>|")
                            + QStringLiteral("<DATA><[DATA].[Open]></DATA>").repeated(kNamed))
                          .toUtf8());
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        const qint64 groupsBefore = app.AppFish->GroupsDeciphered;
        const QString rendered = renderer.BuildDetails(QString(), 1, QString(), QString());
        const qint64 groups = app.AppFish->GroupsDeciphered - groupsBefore;
        // Each `Open` shows nothing and takes its "|" separator with it, so the page is `Long`,
        // the note and the end tag.
        QCOMPARE(rendered, joined({longValue(kLong), kCutNote, QStringLiteral("</HTML>")}));
        QCOMPARE(dialogs.messages, QStringList());
        // One group per naming beyond the bound allows for the first group each naming reads.
        QVERIFY2(groups <= RenderHTML::kPageCharacters / 8 + kNamed, qPrintable(QString::number(groups)));
    }

    // The folder paths are longer than their placeholders: a value of
    // nothing but placeholders grows the page only as far as the bound, and
    // the placeholders past it stay as written.
    void placeholdersGrowAPageNoFurtherThanItsBound()
    {
        // `Tags` is `kPlaceholderCount` `<MEDIA>` tags, 7 characters each, counted as written.
        app.mDatabase = longDirectory();
        writeTemplate(block(QStringLiteral("<DATA><[DATA].[Tags]></DATA>")).toUtf8());
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        const QString rendered = renderer.BuildDetails(QString(), 1, QString(), QString());
        const QString media = renderer.m_sMediaPath;
        // Each replacement grows the page by this many characters.
        const qsizetype growth = media.size() - QStringLiteral("<MEDIA>").size();
        // What the written tags leave of the bound, divided by the growth per replacement. With an
        // illustrative bound of 100, ten tags (70 characters) and a growth of 10: (100 - 70) / 10
        // = 3 replaced, the other 7 left as written.
        const qsizetype replaced = (RenderHTML::kPageCharacters - 7 * kPlaceholderCount) / growth;
        // Guards that the case really reaches the bound.
        QVERIFY(replaced < kPlaceholderCount);
        QCOMPARE(rendered, joined({media.repeated(replaced), QStringLiteral("<MEDIA>").repeated(kPlaceholderCount - replaced),
                                   kCutNote, QStringLiteral("</HTML>")}));
        QCOMPARE(dialogs.messages, QStringList());
    }

    void printStringHoldsTheRenderedSectionsOfThePage()
    {
        // Only the sections' rendered text is printed: "head", "mid", "foot" and the LL, which
        // shows nothing, are left out.
        writeTemplate("head<UL>u<IF><DATA><[DATA].[City]></DATA></IF></UL>mid<UR>r<IF><DATA><[DATA].[Title]>"
                      "</DATA></IF></UR><LL>gone<IF><DATA><[DATA].[Fax]></DATA></IF></LL>foot <PHOTO></HTML>");
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        renderer.BuildDetails(QString(), 1, QString(), QString());
        QCOMPARE(renderer.PrintString(), QStringLiteral("uOslorDr"));
        // Entry 2 has neither City, Title nor Fax, so every section is empty and the print string
        // is too.
        renderer.BuildDetails(QString(), 2, QString(), QString());
        QCOMPARE(renderer.PrintString(), QString());
        QCOMPARE(dialogs.messages, QStringList());
    }

    // The title comes from the TITLEBAR's value, kept by the renderer between pages.
    void titleBarTextKeepsTheLatestValueShown()
    {
        writeTemplate(block(QStringLiteral("<TITLEBAR><DATA><[DATA].[Last Name]></DATA></TITLEBAR>"))
                          .toUtf8());
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        QCOMPARE(renderer.m_sTitleBarText, QString());
        // The third argument is kept as `m_sSource`, and the key as `Key`.
        renderer.BuildDetails(QString(), 1, QStringLiteral("source"), QString());
        QCOMPARE(renderer.m_sTitleBarText, QStringLiteral("Smith"));
        QCOMPARE(renderer.m_sSource, QStringLiteral("source"));
        QCOMPARE(renderer.Key, 1);
        // Entry 4 does not exist: its page shows nothing, and the title stays.
        renderer.BuildDetails(QString(), 4, QString(), QString());
        QCOMPARE(renderer.m_sTitleBarText, QStringLiteral("Smith"));
    }

    void initializeFixesThePathsWithBackslashes()
    {
        // Any valid template; the test is about the paths `Initialize` builds.
        writeTemplate("<html></HTML>");
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        const QString data = mResources.AbsolutePath();
        // The data path already ends in a separator, so the subfolders are appended directly.
        QVERIFY(data.endsWith(u'/'));
        QCOMPARE(renderer.m_sDataPath, data);
        QCOMPARE(renderer.m_sMediaPath, data + QStringLiteral("Media\\"));
        QCOMPARE(renderer.m_sPhotoPath, data + QStringLiteral("Media\\photos\\"));
        // The template text is kept exactly as read.
        QCOMPARE(renderer.mHTMLTemplate, QStringLiteral("<html></HTML>"));
        QCOMPARE(dialogs.messages, QStringList());
    }

    // A pipe of the template's name would keep the renderer waiting: it
    // counts as no template.
    void missingTemplateIsReportedOnceAndEveryPageReportsItsEnd_data()
    {
        // With `pipe` the template's name is a pipe instead of a missing file.
        QTest::addColumn<bool>("pipe");
        QTest::newRow("missing") << false;
        QTest::newRow("pipe") << true;
    }
    void missingTemplateIsReportedOnceAndEveryPageReportsItsEnd()
    {
        QFETCH(bool, pipe);
        const QString path = mResources.Child(QStringLiteral("DynTemplate.det")).NativePath();
        // Either the file is gone or it never existed; a file that cannot be removed fails here.
        QVERIFY(QFile::remove(path) || !QFileInfo::exists(path));
        // Removes the pipe even when a check below fails, so the next test can write its template
        // there.
        const auto removePipe = qScopeGuard([&path] { QFile::remove(path); });
        // `makeItem` is the support helper that creates an item of the named kind at `path`.
        if (pipe)
            QVERIFY(makeItem(path, QStringLiteral("pipe")));
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        QCOMPARE(renderer.mHTMLTemplate, QString());
        // Reported once, when the template is read, with the renderer's spelling of the file name.
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Error opening the template file: ")
                                               + mResources.AbsolutePath() + QStringLiteral("dyntemplate.det")});
        // Cleared so the next check sees only what each page reports.
        dialogs.messages.clear();
        // An empty template has no end tag, so each page is empty and reports it.
        QCOMPARE(renderer.BuildDetails(QString(), 1, QString(), QString()), QString());
        QCOMPARE(renderer.BuildDetails(QString(), 2, QString(), QString()), QString());
        QCOMPARE(dialogs.messages, QStringList(2, kNoHtmlEnd));
    }

    void templateTextEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // Valid UTF-8 is read as UTF-8.
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x80\x93</HTML>") << QStringLiteral("caf\u00e9 \u2013</HTML>");
        // Bytes that are not valid UTF-8 are read as Mac OS Roman, giving the same text as the
        // UTF-8 row from single bytes.
        QTest::newRow("Mac OS Roman") << QByteArray("caf\x8e \xd0</HTML>") << QStringLiteral("caf\u00e9 \u2013</HTML>");
        // Plain ASCII reads the same either way.
        QTest::newRow("ASCII") << QByteArray("plain</HTML>") << QStringLiteral("plain</HTML>");
        // A file cut in the middle of a sequence is not UTF-8, even where
        // every sequence before the cut is.
        QTest::newRow("cut UTF-8 sequence at the end") << QByteArray("caf\xc3\xa9</HTML>\n\xe2\x80")
                                                       << QStringLiteral("caf\u221a\u00a9</HTML>");
        // A leading byte-order mark is dropped and the rest read as UTF-8.
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf\xc3\xa9</HTML>") << QStringLiteral("\u00e9</HTML>");
    }

    void templateTextEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        writeTemplate(bytes);
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        // These templates have no sections, so the page is the template text up to and including
        // "</HTML>".
        QCOMPARE(renderer.BuildDetails(QString(), 1, QString(), QString()), expected);
    }

    void withoutDatabaseEveryQueryTimesOut()
    {
        // One value tag and one related-table tag, each needing a query.
        writeTemplate("<UL><IF><DATA><[DATA].[City]></DATA></IF>"
                      "<IF><RELTABLE><DATA><[Phones].[Kind]></DATA></RELTABLE></IF></UL></HTML>");
        // With no database every query fails; `init` gives it back for the next test.
        app.mDatabase.reset();
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        // Without a query a value tag shows itself as written.
        QCOMPARE(renderer.BuildDetails(QString(), 1, QString(), QString()), page(QStringLiteral("<[DATA].[City]>")));
        // One timeout per query, for the DATA tag and then the RELTABLE, whose failure also
        // empties its block.
        QCOMPARE(dialogs.messages, (QStringList{QStringLiteral("timeout occurred."), QStringLiteral("timeout occurred."),
                                                QStringLiteral("Could not open table for detail display.")}));
    }

    void anEngineThatRaisesIsReportedAsAFailedQuery()
    {
        writeTemplate(block(QStringLiteral("<DATA><[Nowhere].[City]></DATA>")).toUtf8());
        // The query now raises instead of returning an error; the renderer catches it and reports
        // the query as failed.
        DatabaseEngine::ThrowExceptions(true);
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        // The tag is shown as written, as with a table name that cannot be quoted.
        QCOMPARE(renderer.BuildDetails(QString(), 1, QString(), QString()), page(QStringLiteral("<[Nowhere].[City]>")));
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Error! Details could not query the table named Nowhere")});
        DatabaseEngine::ThrowExceptions(false);
    }

    void keysAreWrittenAsPlainDecimals_data()
    {
        // Keys are written into the query as plain decimals, so zero, a negative key and the
        // largest int each find their own row.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0 << QStringLiteral("zero");
        QTest::newRow("negative") << -5 << QStringLiteral("minus five");
        QTest::newRow("large") << 2147483647 << QStringLiteral("largest");
    }

    void keysAreWrittenAsPlainDecimals()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        // The builder only writes keys above 0; the query takes any key.
        const QString path = mDir.filePath(QStringLiteral("keys.vdb"));
        QVERIFY(writeSqlFixture(path, QStringLiteral("CREATE TABLE T (_IKEY INTEGER, V VARCHAR(40));"
                                                     "INSERT INTO T VALUES (0, '%1'), (-5, '%2'), (2147483647, '%3');")
                                          .arg(estring(QStringLiteral("zero")), estring(QStringLiteral("minus five")),
                                               estring(QStringLiteral("largest")))));
        // A directory of its own for this test; `init` puts the fixture back afterwards.
        app.mDatabase = std::make_shared<VDatabase>();
        app.mDatabase->Open(FolderItem(path));
        writeTemplate(block(QStringLiteral("<DATA><[T].[V]></DATA>")).toUtf8());
        RecordingDialogs dialogs;
        RenderProbe renderer(app);
        renderer.Initialize();
        QCOMPARE(renderer.BuildDetails(QString(), key, QString(), QString()), page(expected));
        QCOMPARE(dialogs.messages, QStringList());
    }

    // `DecryptString2` returns the plain text and leaves the block itself deciphered.
    void decryptString2DeciphersABlockInPlace()
    {
        // Eight bytes, one cipher group.
        MemoryBlock block = MemoryBlock::FromString(QStringLiteral("8 bytes!"));
        app.AppFish->Encrypt(block);
        // Proves the block was enciphered, so the next checks do not pass trivially.
        QVERIFY(block.StringValue() != QStringLiteral("8 bytes!"));
        RenderProbe renderer(app);
        QCOMPARE(renderer.DecryptString2(block), QStringLiteral("8 bytes!"));
        QCOMPARE(block.StringValue(), QStringLiteral("8 bytes!"));
    }
};

// Runs the tests without a windowing application; the renderer needs none.
QTEST_GUILESS_MAIN(TestRender)
#include "tst_render.moc"
