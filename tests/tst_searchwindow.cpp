// The search window offscreen, with a stand-in for the main window: its
// controls as the user works, the criteria rows and value lists, storing and
// continuing a search, "Find Now" and "Cancel", and the window shown modally.
#include "support/AppTestMain.h"
#include "support/FinderTexts.h"
#include "support/ForwardingServices.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/SqlFixture.h"
#include "support/TestServices.h"

#include "app/CenterWindow.h"
#include "tools/DirectoryBuilder.h"
#include "ui/search/wnd_Search.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// The main window as the search window sees it: records the statements it
// is asked to run and answers whether they found entries.
class StandInHost : public SearchHost {
public:
    // Every statement handed to DoSearch, in order; most tests expect it to stay empty or check
    // how many searches ran.
    QStringList statements;
    // The answer DoSearch gives; findNow and shownModally set it to choose whether Find Now closes
    // the window or leaves it open.
    bool finds = true;
    // Runs while the statement runs, as the main window's grid fills.
    std::function<void()> whileSearching;

    // The statement is recorded before whileSearching runs, so the hook runs while the window is
    // still inside its Find Now handling; nothingRunsInsideFindNow depends on this to click
    // buttons mid-search.
    bool DoSearch(const QString& sql) override
    {
        statements << sql;
        if (whileSearching)
            whileSearching();
        return finds;
    }
};

// The application's services as the search window reaches them, noting the
// pointer shown each time the window asks for the directory.
class WatchedServices final : public ForwardingServices {
public:
    using ForwardingServices::ForwardingServices;

    // Notes the override cursor's shape on each directory request, or the arrow when none is set,
    // then forwards to the wrapped services; findNow checks that every request made during Find
    // Now saw the wait cursor.
    std::shared_ptr<VDatabase> Database() const override
    {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        pointers << (pointer ? pointer->shape() : Qt::ArrowCursor);
        return mInner.Database();
    }

    // Mutable because Database() is const and still has to record.
    mutable QList<Qt::CursorShape> pointers;
};

// Builds the fixture directory. DATA gets three entries of Last Name and City, Phones two of Kind,
// and the helper Kinds maps a display text to a stored value. "Smith, John" gives the comma case
// in userActions. The two default sort fields end up in the ORDER BY that findNow expects.
directory::DirectoryContent windowContent()
{
    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Window fixture");
    content.noRecordsFound = QStringLiteral("None.");
    content.defaultSort1 = QStringLiteral("Last Name");
    content.defaultSort2 = QStringLiteral("City");
    content.tables = {
        {QStringLiteral("DATA"), true, {1, 2, 3}, {{QStringLiteral("Last Name"), true, {QStringLiteral("Adams"), QStringLiteral("Smith, John"), QStringLiteral("Smith")}},
                                                    {QStringLiteral("City"), true, {QStringLiteral("Boston"), QStringLiteral("Salem"), QStringLiteral("Quincy")}}}},
        {QStringLiteral("Phones"), true, {1, 2}, {{QStringLiteral("Kind"), true, {QStringLiteral("home"), QStringLiteral("work")}}}},
    };
    // Display text and value differ, so the tests can tell which one is added: choosing "Work
    // phone" must add "work".
    content.helpers = {{QStringLiteral("Kinds"), {{QStringLiteral("Home phone"), QStringLiteral("home")},
                                                  {QStringLiteral("Work phone"), QStringLiteral("work")}}}};
    // The order here is the row order of lst_SearchOptions that "option N" uses: 0 Name, 1 City, 2
    // Phone kind (a COMBO drawing its choices from Kinds).
    content.searchFields = {
        {QStringLiteral("Name"), QStringLiteral("EDIT"), QStringLiteral("DATA"), QStringLiteral("Last Name"), {}},
        {QStringLiteral("City"), QStringLiteral("EDIT"), QStringLiteral("DATA"), QStringLiteral("City"), {}},
        {QStringLiteral("Phone kind"), QStringLiteral("COMBO"), QStringLiteral("Phones"), QStringLiteral("Kind"),
         QStringLiteral("Kinds")},
    };
    return content;
}

// Everything the user sees that the actions change, in one line:
// label | editor | Add | Remove | rows (> before the selected one) | values
// | the control the keyboard reaches.
QString state(const wnd_Search& w)
{
    // isHidden reads the widget's own hide flag whatever its parents are doing, so it tells which
    // editor the window chose even between layouts; "none" appears when both are hidden.
    QString editor = QStringLiteral("none");
    if (!w.txt_SearchValue->isHidden())
        editor = QStringLiteral("text '%1'").arg(w.txt_SearchValue->text());
    else if (!w.pop_SearchValue->isHidden())
        editor = QStringLiteral("popup %1 of %2").arg(w.pop_SearchValue->currentIndex()).arg(w.pop_SearchValue->count());
    // Each criteria row is prefixed with '>' if selected or a blank if not, and the rows are
    // joined by '/', e.g. " Where City = Boston/>     OR City = Salem".
    QStringList rows;
    for (int row = 0; row < w.lst_SearchCriteria->count(); ++row) {
        const QListWidgetItem* item = w.lst_SearchCriteria->item(row);
        rows << (item->isSelected() ? u'>' : u' ') + item->text();
    }
    // Each field row carries its SearchFieldPtr under Qt::UserRole, and Value is that field's
    // value list, e.g. "\"Boston\", \"Salem\"". With three fields and no values the part reads
    // "//".
    QStringList values;
    for (int row = 0; row < w.lst_SearchOptions->count(); ++row)
        values << w.lst_SearchOptions->item(row)->data(Qt::UserRole).value<SearchFieldPtr>()->Value;
    // The object name of the focused child is what the expected strings give after "focus".
    const QWidget* focus = w.focusWidget();
    return QStringList{w.lbl_SearchField->text(), editor,
                       w.btn_Add->isEnabled() ? QStringLiteral("add") : QStringLiteral("-"),
                       w.btn_Remove->isEnabled() ? QStringLiteral("remove") : QStringLiteral("-"),
                       rows.join(u'/'), values.join(u'/'),
                       QStringLiteral("focus ") + (focus ? focus->objectName() : QStringLiteral("none"))}
        .join(QStringLiteral(" | "));
}

// Clicks the centre of the item's rectangle on the viewport, where a real click lands; the
// modifiers let "option -1" Ctrl-click the current row.
void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {})
{
    // The rectangle is in viewport coordinates, which is why the click goes to viewport() and not
    // to the list itself.
    const QRect bounds = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, bounds.center());
}

// What the user's keys reach: an open popup's list, or else the window's
// focus, or the window itself when no control has it.
QWidget* keyboard(wnd_Search& w)
{
    // While a combo popup is open it takes the keyboard, so keys go to its list view and not to
    // the window's focus widget.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    // Falls back to the window itself so keys still have a target when nothing has focus.
    return w.focusWidget() ? w.focusWidget() : &w;
}

// One user action, done as the user does it, with the mouse or the keys:
//   "option N"  clicks field N (-1: Ctrl-clicks the selected field, which
//               clears the selection),
//   "edit TEXT" clicks into the text field, selects all and types TEXT (an
//               empty TEXT deletes),
//   "type TEXT" types TEXT into whatever has the keyboard,
//   "choose N"  opens the popup and clicks its row N,
//   "row N"     clicks criteria row N,
//   "key NAME"  presses Return, Enter, Escape, Tab or Space,
//   "add", "remove", "all", "find", "cancel" click that button.
void act(wnd_Search& w, const QString& action)
{
    // verb is the text before the first blank and rest is everything after it, blanks kept. So
    // "type New York" types both words, "edit   Boston " gives "  Boston " for the trimming case,
    // and "edit " gives an empty rest.
    const QString verb = action.section(u' ', 0, 0), rest = action.section(u' ', 1);
    // Button names map to the widgets "add", "remove", "all", "find" and "cancel" click.
    const QHash<QString, QPushButton*> buttons{{"add", w.btn_Add},       {"remove", w.btn_Remove},
                                                {"all", w.btn_RemoveAll}, {"find", w.btn_Search},
                                                {"cancel", w.btn_Cancel}};
    // Only these key names are understood; any other "key" action falls through to the button
    // lookup and then fails as unknown.
    const QHash<QString, Qt::Key> keys{{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter},
                                       {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},
                                       {"Space", Qt::Key_Space}};
    // A rest that is not a number reads as 0 through toInt, so it clicks the first field.
    if (verb == QLatin1String("option")) {
        if (rest.toInt() < 0)
            clickRow(w.lst_SearchOptions, w.lst_SearchOptions->currentRow(), Qt::ControlModifier);
        else
            clickRow(w.lst_SearchOptions, rest.toInt());
    } else if (verb == QLatin1String("edit")) {
        // The click gives the editor focus first, so Ctrl+A then selects its whole text and
        // whatever is typed replaces it.
        QTest::mouseClick(w.txt_SearchValue, Qt::LeftButton);
        QTest::keyClick(keyboard(w), Qt::Key_A, Qt::ControlModifier);
        // With nothing to type, Delete removes the selected text, which empties the editor.
        if (rest.isEmpty())
            QTest::keyClick(keyboard(w), Qt::Key_Delete);
        else
            QTest::keyClicks(keyboard(w), rest);
    } else if (verb == QLatin1String("type")) {
        // Nothing is clicked first, so the keys reach whatever holds the keyboard; rows use this
        // to show that focus stayed in the editor after Add.
        QTest::keyClicks(keyboard(w), rest);
    } else if (verb == QLatin1String("choose")) {
        // Opened with the mouse, the row picked with the arrow keys and Return.
        QTest::mouseClick(w.pop_SearchValue, Qt::LeftButton);
        // The popup's view must be visible after the click, or the action stops here.
        QAbstractItemView* choices = w.pop_SearchValue->view();
        QVERIFY(choices->isVisible());
        const int wanted = rest.toInt();
        // Steps the current row toward the wanted one, one arrow key at a time. The loop is
        // bounded by the row count, so it ends even if the row is never reached. Example: current
        // row 0 and wanted 1 gives one Down, then the condition stops the loop.
        for (int step = 0; step < choices->model()->rowCount() && choices->currentIndex().row() != wanted; ++step)
            QTest::keyClick(keyboard(w), choices->currentIndex().row() < wanted ? Qt::Key_Down : Qt::Key_Up);
        // Return commits the highlighted row and must close the popup.
        QTest::keyClick(keyboard(w), Qt::Key_Return);
        QVERIFY(!choices->isVisible());
    } else if (verb == QLatin1String("row")) {
        clickRow(w.lst_SearchCriteria, rest.toInt());
    } else if (verb == QLatin1String("key") && keys.contains(rest)) {
        // Named keys go to the keyboard target, so Return, Enter and Tab act on whichever control
        // holds focus at that point.
        QTest::keyClick(keyboard(w), keys.value(rest));
    } else if (buttons.contains(verb)) {
        QTest::mouseClick(buttons.value(verb), Qt::LeftButton);
    } else {
        // A misspelt action shows up as a test failure rather than doing nothing.
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

} // namespace

class TestSearchWindow : public QObject {
    Q_OBJECT

private:
    // Holds window.vdb and the per-test fixture files; the directory and its files are removed
    // when the test object is destroyed.
    QTemporaryDir mDir;
    TestServices app;
    // Declared after app because members are built in declaration order and this one wraps app.
    WatchedServices watched{app};
    // Collects the messages the window would show to the user, so tests can compare them as
    // strings.
    RecordingDialogs dialogs;
    // Receives searches and holds the stored criteria (mSearch, SearchString) and the contSearch
    // flag the window works with.
    StandInHost host;

    // A fresh window of the fixture directory, on screen and active, as the
    // user finds it.
    wnd_Search* open(bool continuing = false)
    {
        // Set before the window is built. The tests that open with true expect the window to start
        // from the criteria stored in host.
        host.contSearch = continuing;
        // The caller owns the window; tests hold it in a unique_ptr, or in a QPointer when the
        // window may delete itself.
        auto* w = new wnd_Search(host, watched);
        w->show();
        w->activateWindow();
        // Only warns. If a window system refuses activation the test goes on, though the rows that
        // depend on keyboard focus may then fail.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the search window is not active");
        return w;
    }

    // Writes the SQL into a fresh file and puts a new VDatabase opened on it in place of the
    // directory init opened. init reopens window.vdb before the next test.
    void openSqlFixture(const QString& name, const QString& sql)
    {
        const QString path = mDir.filePath(name);
        QVERIFY(writeSqlFixture(path, sql));
        app.mDatabase = std::make_shared<VDatabase>();
        app.mDatabase->Open(FolderItem(path));
    }

private slots:
    // The fixture directory is built once for all tests; each test then opens it afresh in init.
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        directory::DirectoryBuilder::Build(windowContent(), mDir.filePath(QStringLiteral("window.vdb")));
    }

    // Before each test: reopen the directory with Last Name and City as the sort fields, forget
    // earlier messages, and reset host to a default-built one (no statements, finds true, no hook,
    // nothing stored).
    void init()
    {
        QVERIFY(app.OpenDirectory(mDir.filePath(QStringLiteral("window.vdb")), QStringLiteral("Last Name"),
                                  QStringLiteral("City")));
        dialogs.messages.clear();
        host = StandInHost();
    }

    void opensOnTheFirstField()
    {
        std::unique_ptr<wnd_Search> w(open());
        QCOMPARE(w->windowTitle(), QStringLiteral("Search Directory"));
        // The window has a fixed size and is centred on the primary screen by CenteredTopLeft.
        QCOMPARE(w->size(), QSize(792, 291));
        QCOMPARE(w->geometry().topLeft(), CenteredTopLeft(QGuiApplication::primaryScreen()->size(), QSize(792, 291)));
        QCOMPARE(w->lst_SearchOptions->count(), 3);
        // At the start the first field is shown with an empty text editor, both buttons are
        // disabled, there are no rows and no values, and the field list holds focus.
        QCOMPARE(state(*w), QStringLiteral("Name = | text '' | - | - |  | // | focus lst_SearchOptions"));
        QCOMPARE(dialogs.messages, QStringList());
    }

    // A helper of millions of rows offers its first ten thousand, in the
    // order of its rows, the order in which the whole helper would come:
    // not that of an index that covers its two columns, nor that of a column
    // named rowid.
    void aHugeHelperOffersItsFirstChoices_data()
    {
        // Each row gives a helper table and the display text expected at position 10000 when the
        // helper is read in full.
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("tenThousandth");
        // The recursive query counts 1 to 10050, fifty more than the window offers, so cutting the
        // list off at the wrong place shows.
        const QString rows =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10050) ");
        // Display texts rise with the row order, so the 10000th row reads "Kind 10000".
        QTest::newRow("rows in the order of their texts")
            << QStringLiteral("CREATE TABLE Kinds (Display TEXT, Actual TEXT);") + rows
                + QStringLiteral("INSERT INTO Kinds SELECT 'Kind ' || i, 'k' || i FROM n;")
            << QStringLiteral("Kind 10000");
        // Display texts run against the row order: row i gets 10051 - i, so row 10000 reads "Kind
        // 51". The covering index and ANALYZE give SQLite a tempting other order, and the 200-byte
        // Note widens the rows.
        QTest::newRow("rows against the order of an index that covers both columns")
            << QStringLiteral("CREATE TABLE Kinds (Display TEXT, Actual TEXT, Note TEXT);") + rows
                + QStringLiteral("INSERT INTO Kinds SELECT 'Kind ' || (10051 - i), 'k' || i, zeroblob(200) FROM n;"
                                 "CREATE INDEX [Kinds:choices] ON Kinds (Display, Actual); ANALYZE;")
            << QStringLiteral("Kind 51");
        // A declared rowid column holding -i hides SQLite's implicit rowid; ordering by it would
        // reverse the rows, while the expectation stays "Kind 10000".
        QTest::newRow("a column named rowid")
            << QStringLiteral("CREATE TABLE Kinds (Display TEXT, Actual TEXT, rowid INTEGER);") + rows
                + QStringLiteral("INSERT INTO Kinds SELECT 'Kind ' || i, 'k' || i, -i FROM n;")
            << QStringLiteral("Kind 10000");
    }
    void aHugeHelperOffersItsFirstChoices()
    {
        QFETCH(QString, helper);
        // One COMBO field whose helper is the table built by the row's SQL.
        openSqlFixture(QStringLiteral("many.vdb"),
                       QStringLiteral("CREATE TABLE QSearch (Display TEXT, Control TEXT, [Table] TEXT, Field TEXT, "
                                      "Helper TEXT, Sequence INTEGER);"
                                      "INSERT INTO QSearch VALUES ('Kind', 'COMBO', 'Phones', 'Kind', 'Kinds', 1);")
                           + helper);
        QStringList whole;
        // Reads the helper with a plain select and keeps the first 10000 display texts; this order
        // is the one the popup must match.
        const VCursorPtr all = app.mDatabase->SqlSelect(QStringLiteral("SELECT Display, Actual FROM [Kinds]"));
        QVERIFY(all);
        for (bool more = all->FirstRecord(); more && whole.size() < 10000; more = all->NextRecord())
            whole << all->Field(1)->GetString();
        // Confirms that the fixture itself yields the expected 10000th text before the popup is
        // checked.
        QTEST(whole.last(), "tenThousandth");

        std::unique_ptr<wnd_Search> w(open());
        QStringList offered;
        for (int row = 0; row < w->pop_SearchValue->count(); ++row)
            offered << w->pop_SearchValue->itemText(row);
        // An exact match: the popup holds those 10000 texts, in the same order, and no more.
        QCOMPARE(offered, whole);
        QCOMPARE(dialogs.messages, QStringList());
    }

    // A field name and a choice two million characters long: the list, the
    // label, the popup and the criteria row show their first thousand
    // characters and an ellipsis.
    void longNamesShowTheirBeginning()
    {
        // hex(zeroblob(1000000)) is two million '0' characters; replacing them with 'd' and 'h'
        // gives a field name and a choice of just over two million characters.
        openSqlFixture(QStringLiteral("long.vdb"),
                       QStringLiteral("CREATE TABLE QSearch (Display TEXT, Control TEXT, [Table] TEXT, Field TEXT, "
                                      "Helper TEXT, Sequence INTEGER);"
                                      "INSERT INTO QSearch VALUES ('Kind' || replace(hex(zeroblob(1000000)), '0', 'd'), "
                                      "'COMBO', 'Phones', 'Kind', 'Kinds', 1);"
                                      "CREATE TABLE Kinds (Display TEXT, Actual TEXT);"
                                      "INSERT INTO Kinds VALUES ('Home' || replace(hex(zeroblob(1000000)), '0', 'h'), "
                                      "'home');"));
        std::unique_ptr<wnd_Search> w(open());
        // The first thousand characters are "Kind" (4) plus 996 'd', followed by the ellipsis.
        const QString name = QStringLiteral("Kind") + QString(996, u'd') + QChar(0x2026);
        QCOMPARE(w->lst_SearchOptions->item(0)->text(), name);
        // WholeText holds the shortened name and " ="; text() is then elided again to the label's
        // width.
        QCOMPARE(w->lbl_SearchField->WholeText(), name + QStringLiteral(" ="));
        // The label shows as much as its width holds, and the ellipsis.
        const QString shown = w->lbl_SearchField->text();
        // What the label shows ends with the ellipsis, and the part before it is a beginning of
        // the shortened name.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)), qPrintable(shown));
        // The elided text must fit the label's contents rectangle.
        QVERIFY(w->lbl_SearchField->fontMetrics().horizontalAdvance(shown) <= w->lbl_SearchField->contentsRect().width());
        QCOMPARE(w->pop_SearchValue->itemText(0), QStringLiteral("Home") + QString(996, u'h') + QChar(0x2026));
        act(*w, QStringLiteral("choose 0"));
        act(*w, QStringLiteral("add"));
        // The row text is built from the already shortened name and then cut to 1000 characters;
        // "Where " takes 6 of them, so 994 characters of the name come before the ellipsis.
        QCOMPARE(w->lst_SearchCriteria->item(0)->text(),
                 (QStringLiteral("Where ") + name + QStringLiteral(" = home")).left(1000) + QChar(0x2026));
        QCOMPARE(dialogs.messages, QStringList());
    }

    void userActions_data()
    {
        // Each row lists actions done in order on a fresh window and the state() line expected
        // after the last one.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("expected");

        // --- editors and the Add button ------------------------------------
        QTest::newRow("a typed text enables Add")
            << QStringList{"edit Sm"} << "Name = | text 'Sm' | add | - |  | // | focus txt_SearchValue";
        QTest::newRow("emptying the text disables Add")
            << QStringList{"edit Sm", "edit "} << "Name = | text '' | - | - |  | // | focus txt_SearchValue";
        QTest::newRow("a list field shows its choices, none chosen; the text stays, hidden")
            << QStringList{"edit Sm", "option 2"} << "Phone kind = | popup -1 of 2 | - | - |  | // | focus lst_SearchOptions";
        QTest::newRow("choosing a row enables Add")
            << QStringList{"option 2", "choose 1"} << "Phone kind = | popup 1 of 2 | add | - |  | // | focus pop_SearchValue";
        QTest::newRow("a chosen row adds its value, not its text; the popup stays, without choice")
            << QStringList{"option 2", "choose 1", "add"}
            << "Phone kind = | popup -1 of 2 | - | remove | >Where Phone kind = work | //\"work\" | focus pop_SearchValue";
        QTest::newRow("Return on the popup adds its choice")
            << QStringList{"option 2", "choose 0", "key Return"}
            << "Phone kind = | popup -1 of 2 | - | remove | >Where Phone kind = home | //\"home\" | focus pop_SearchValue";
        QTest::newRow("another typed field empties the text")
            << QStringList{"edit Sm", "option 1"} << "City = | text '' | - | - |  | // | focus lst_SearchOptions";
        QTest::newRow("back from a list field, the text field was kept")
            << QStringList{"edit Sm", "option 2", "option 0"} << "Name = | text '' | - | - |  | // | focus lst_SearchOptions";
        QTest::newRow("clearing the field selection changes nothing")
            << QStringList{"edit Sm", "option -1"} << "Name = | text 'Sm' | add | - |  | // | focus lst_SearchOptions";
        QTest::newRow("blanks enable Add but add nothing")
            << QStringList{"edit   ", "add"} << "Name = | text '' | - | - |  | // | focus txt_SearchValue";
        QTest::newRow("adding with no field selected adds nothing")
            << QStringList{"edit Sm", "option -1", "add"} << "Name = | text '' | - | - |  | // | focus lst_SearchOptions";

        // --- criteria rows and value lists ---------------------------------
        QTest::newRow("the first value of a field: trimmed, a Where row, selected")
            << QStringList{"option 1", "edit   Boston ", "add"}
            << "City = | text '' | - | remove | >Where City = Boston | /\"Boston\"/ | focus txt_SearchValue";
        // A further value for City is placed after City's rows and before those of Name, which was
        // added later. The values column follows the field order, Name before City.
        QTest::newRow("a further value goes below its field's rows, above the next field's")
            << QStringList{"option 1", "edit Boston", "add", "option 0", "edit Smith", "add", "option 1", "edit Salem",
                           "add"}
            << "City = | text '' | - | remove |  Where City = Boston/>     OR City = Salem/ Where Name = Smith | "
               "\"Smith\"/\"Boston\", \"Salem\"/ | focus txt_SearchValue";
        // The keyboard stays in the editor whichever way a value is added,
        // so the next one is typed straight on.
        QTest::newRow("typing on after Add by mouse, Return and Enter")
            << QStringList{"option 1", "edit Boston", "add", "type Salem", "key Return", "type New York", "key Enter",
                           "type Lynn", "add"}
            << "City = | text '' | - | remove |  Where City = Boston/      OR City = Salem/      OR City = New York/"
               ">     OR City = Lynn | /\"Boston\", \"Salem\", \"New York\", \"Lynn\"/ | focus txt_SearchValue";
        // From the editor two Tabs reach Add, Space presses it, and the keyboard returns to the
        // editor, so "Lee" is typed there and Return adds it.
        QTest::newRow("Add pressed from the keyboard gives the keyboard back to the editor")
            << QStringList{"edit Smith", "key Tab", "key Tab", "key Space", "type Lee", "key Return"}
            << "Name = | text '' | - | remove |  Where Name = Smith/>     OR Name = Lee | \"Smith\", \"Lee\"// | "
               "focus txt_SearchValue";
        QTest::newRow("the same value twice: two rows")
            << QStringList{"edit Smith", "add", "type Smith", "add"}
            << "Name = | text '' | - | remove |  Where Name = Smith/>     OR Name = Smith | \"Smith\", \"Smith\"// | "
               "focus txt_SearchValue";
        QTest::newRow("a value the list cannot hold whole is refused and kept for mending")
            << QStringList{"edit Smith", "add", "type a\",b", "add"}
            << "Name = | text 'a\",b' | add | remove | >Where Name = Smith | \"Smith\"// | focus txt_SearchValue";
        QTest::newRow("removing a Where row: the next row of its field takes its place, selected")
            << QStringList{"option 1", "edit Boston", "add", "type Salem", "add", "row 0", "remove"}
            << "City = | text '' | - | - | >Where City = Salem | /\"Salem\"/ | focus lst_SearchCriteria";
        QTest::newRow("selecting a row after a removal enables Remove again")
            << QStringList{"option 1", "edit Boston", "add", "type Salem", "add", "type Quincy", "add", "row 0",
                           "remove", "row 1"}
            << "City = | text '' | - | remove |  Where City = Salem/>     OR City = Quincy | /\"Salem\", \"Quincy\"/ | "
               "focus lst_SearchCriteria";
        QTest::newRow("removing the second of three takes out the second value")
            << QStringList{"edit A", "add", "type B", "add", "type C", "add", "row 1", "remove"}
            << "Name = | text '' | - | - |  Where Name = A/>     OR Name = C | \"A\", \"C\"// | focus lst_SearchCriteria";
        QTest::newRow("removing the last row selects the new last")
            << QStringList{"edit A", "add", "type B", "add", "remove"}
            << "Name = | text '' | - | - | >Where Name = A | \"A\"// | focus txt_SearchValue";
        QTest::newRow("Remove pressed from the keyboard gives the keyboard back to the editor")
            << QStringList{"edit A", "add", "type B", "add", "key Tab", "key Tab", "key Space", "type C"}
            << "Name = | text 'C' | add | - | >Where Name = A | \"A\"// | focus txt_SearchValue";
        QTest::newRow("removing the only row leaves none selected and no value")
            << QStringList{"edit A", "add", "remove"} << "Name = | text '' | - | - |  | // | focus txt_SearchValue";
        QTest::newRow("removing a value that holds a comma and a blank")
            << QStringList{"edit Smith, John", "add", "type Lee", "add", "row 0", "remove"}
            << "Name = | text '' | - | - | >Where Name = Lee | \"Lee\"// | focus lst_SearchCriteria";
        QTest::newRow("Remove All empties every row and value; the buttons stay")
            << QStringList{"edit A", "add", "option 1", "edit B", "add", "type C", "all"}
            << "City = | text 'C' | add | remove |  | // | focus txt_SearchValue";
        QTest::newRow("Remove with no row selected, after Remove All, disables Remove")
            << QStringList{"edit A", "add", "all", "remove"} << "Name = | text '' | - | - |  | // | focus txt_SearchValue";
    }

    void userActions()
    {
        QFETCH(QStringList, actions);
        std::unique_ptr<wnd_Search> w(open());
        for (const QString& action : actions) {
            act(*w, action);
            // Setting VT_TRACE prints the state after each action, to see where a row starts to
            // differ.
            if (qEnvironmentVariableIsSet("VT_TRACE"))
                qDebug() << action << state(*w);
        }
        QTEST(state(*w), "expected");
        // None of these actions runs a search.
        QCOMPARE(host.statements, QStringList());
    }

    // A value that cannot stand in a value list is refused with a word to
    // the user, not silently.
    void aRefusedValueIsSaidSo()
    {
        std::unique_ptr<wnd_Search> w(open());
        // ",Smith" begins with a comma and "Smith\",Jones" holds a quote before a comma, so both
        // are refused, the second through Return. "Smith \"Jones\"" has quotes but no quote before
        // a comma, so it is added.
        for (const QString action : {"edit ,Smith", "add", "edit Smith\",Jones", "key Return", "edit Smith \"Jones\"", "add"})
            act(*w, action);
        const QString refusal = QStringLiteral(
            "This value cannot be searched for: it may not begin with a comma or hold a double quote followed by a comma.");
        // One message for each refused value, whichever way the add was asked for.
        QCOMPARE(dialogs.messages, QStringList({refusal, refusal}));
        QCOMPARE(state(*w), QStringLiteral("Name = | text '' | - | remove | >Where Name = Smith \"Jones\" | "
                                           "\"Smith \"Jones\"\"// | focus txt_SearchValue"));
    }

    // Removals store the criteria at once; adding does not.
    void storing()
    {
        // Three adds store nothing; only the remove writes the criteria to host.
        std::unique_ptr<wnd_Search> w(open());
        for (const QString action : {"edit A", "add", "type B", "add", "type C", "add"})
            act(*w, action);
        QCOMPARE(host.mSearch.size(), 0);
        act(*w, QStringLiteral("remove"));
        // After removing C the stored row texts are A's and B's rows followed by one empty string.
        QCOMPARE(host.SearchString, QStringList({QStringLiteral("Where Name = A"), QStringLiteral("     OR Name = B"), {}}));
        QCOMPARE(host.mSearch.size(), 2);
        // Both stored entries compare equal: both rows belong to the one Name field, whose value
        // list now holds A and B.
        QCOMPARE(host.mSearch[0], host.mSearch[1]);
        QCOMPARE(host.mSearch[0]->Value, QStringLiteral("\"A\", \"B\""));
        act(*w, QStringLiteral("all"));
        // Remove All stores an empty set of criteria, leaving SearchString with just its empty
        // string.
        QCOMPARE(host.mSearch.size(), 0);
        QCOMPARE(host.SearchString, QStringList{QString()});
    }

    // "Remove All" stores the criteria even when there is no row to remove:
    // what an earlier search stored is gone.
    void removeAllWithNoRowsClearsTheStoredCriteria()
    {
        // Seeds host with criteria as an earlier search would have left them, before the window
        // opens.
        host.mSearch = {std::make_shared<SearchField>()};
        host.SearchString = QStringList{QStringLiteral("Where Name = Old"), QString()};
        std::unique_ptr<wnd_Search> w(open());
        act(*w, QStringLiteral("all"));
        QCOMPARE(host.mSearch.size(), 0);
        QCOMPARE(host.SearchString, QStringList{QString()});
    }

    void findNow_data()
    {
        QTest::addColumn<bool>("finds");
        QTest::newRow("entries found: the window closes") << true;
        QTest::newRow("nothing found: the window stays, the criteria stored all the same") << false;
    }

    void findNow()
    {
        QFETCH(bool, finds);
        host.finds = finds;
        // A QPointer, since the window may delete itself after a successful search and must not be
        // deleted twice.
        QPointer<wnd_Search> w(open());
        // Phone kind home, then two values for Name: the pattern "Sm*" and "Adams".
        for (const QString action : {"option 2", "choose 0", "add", "option 0", "edit Sm*", "add", "type Adams", "add"})
            act(*w, action);
        // The wait pointer shows while the statement is built, with its
        // lookups in the directory, and while it runs.
        Qt::CursorShape during = Qt::ArrowCursor;
        // Records the cursor shape while DoSearch runs, that is, while the statement the window
        // built is being run.
        host.whileSearching = [&during] {
            during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        };
        // Drops the shapes recorded while the window opened and was filled in, so only the Find
        // Now requests are compared.
        watched.pointers.clear();
        act(*w, QStringLiteral("find"));
        QVERIFY(!watched.pointers.isEmpty());
        QCOMPARE(watched.pointers, QList<Qt::CursorShape>(watched.pointers.size(), Qt::WaitCursor));
        QCOMPARE(during, Qt::WaitCursor);
        // The wait cursor has been taken away again once Find Now returns.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The whole statement is compared. DATA and PHONES are joined on _IKEY, the two Name
        // values are ORed inside one group, that group is ANDed with the Phone kind group, and the
        // ORDER BY follows the sort fields init passed.
        QCOMPARE(host.statements,
                 QStringList{QStringLiteral(
                     "SELECT [DATA].* , [PHONES].[Kind] , [PHONES].[_IKind]  FROM [DATA], [PHONES] WHERE  "
                     "[DATA].[_IKEY] = [PHONES].[_IKEY]  AND (  (  ([DATA].[_ILast|Name] BETWEEN 3 AND 4 AND "
                     "[DATA].[_ILast|Name] = CAST([DATA].[_ILast|Name] AS INTEGER) OR "
                     "[DATA].[_ILast|Name] = 2)  ) AND (  ([PHONES].[_IKind] = 2)  )  )  ORDER BY "
                     "[Data].[_ILast|Name], [Data].[_ICity]")});
        // The criteria are stored whether or not entries were found.
        QCOMPARE(host.SearchString,
                 QStringList({QStringLiteral("Where Phone kind = home"), QStringLiteral("Where Name = Sm*"),
                              QStringLiteral("     OR Name = Adams"), {}}));
        QCOMPARE(host.mSearch[0]->Table, QStringLiteral("PHONES"));
        // Runs pending deleteLater calls, so a window that asked to be deleted is gone before the
        // check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.isNull(), finds);
        // Deletes the window only if it is still alive; when the pointer is null this deletes
        // nothing.
        delete w.data();
    }

    void continuing()
    {
        {
            // The first window lives in a block, so it is destroyed before the continuing one
            // opens.
            std::unique_ptr<wnd_Search> first(open());
            for (const QString action : {"option 2", "choose 1", "add", "option 1", "edit Boston", "add", "type Salem",
                                         "add", "option 0", "edit Adams", "add", "find"})
                act(*first, action);
        }
        // The search wrote the related table in capitals; the fields are
        // found all the same.
        QCOMPARE(host.mSearch[0]->Table, QStringLiteral("PHONES"));
        std::unique_ptr<wnd_Search> w(open(true));
        // The continuing window restores the stored rows in the order they were added, with no row
        // selected; each field's value list is rebuilt.
        QCOMPARE(state(*w), QStringLiteral("Name = | text '' | - | - |  Where Phone kind = work/ Where City = Boston/"
                                           "      OR City = Salem/ Where Name = Adams | \"Adams\"/\"Boston\", \"Salem\"/"
                                           "\"work\" | focus lst_SearchOptions"));
        for (const QString action : {"option 1", "edit Quincy", "add"})
            act(*w, action);
        // Quincy goes after City's two rows, at index 3, ahead of Name's row.
        QCOMPARE(w->lst_SearchCriteria->item(3)->text(), QStringLiteral("     OR City = Quincy"));
    }

    // Tables named as SQLite tells them apart: the search writes them back
    // with A to Z in capitals only, ß staying ß, and a continuation finds
    // their fields again, a field of a name a million characters long too,
    // at once.
    void continuingOnTablesNamedBeyondAToZ()
    {
        // hex(zeroblob(1000000)) gives two million '0' characters, so replacing each "00" yields a
        // table name of "Data" plus a million 'ß'.
        openSqlFixture(QStringLiteral("names.vdb"),
                       QStringLiteral("CREATE TABLE QSearch (Display TEXT, Control TEXT, [Table] TEXT, Field TEXT, "
                                      "Helper TEXT, Sequence INTEGER);"
                                      "INSERT INTO QSearch VALUES ('Street', 'EDIT', 'Straße', 'Street', '', 1), "
                                      "('Long', 'EDIT', 'Data' || replace(hex(zeroblob(1000000)), '00', 'ß'), 'X', "
                                      "'', 2);"));
        // Only "Data" turns to capitals; the million 'ß' stay as they are.
        const QString longTable = QStringLiteral("DATA") + QString(1000000, u'\u00df');
        {
            std::unique_ptr<wnd_Search> first(open());
            // "Main" is entered for Street and "*" for Long, then the search runs.
            for (const QString action : {"edit Main", "add", "option 1", "edit *", "add", "find"})
                act(*first, action);
        }
        QCOMPARE(host.statements.size(), 1);
        // The long table's group comes first, D before S.
        QVERIFY(host.statements[0].startsWith(QStringLiteral("SELECT [DATA].* , [") + longTable + u']'));
        QVERIFY(host.statements[0].contains(QStringLiteral(" , [STRAßE].[Street] , [STRAßE].[_IStreet] ")));
        // Neither table is there: the lookup of Main fails; * needs none.
        QCOMPARE(dialogs.messages, QStringList{finderFailure(QStringLiteral("beginning"), 1)});
        QCOMPARE(host.mSearch.size(), 2);
        // The stored tables are written as in the statement: A to Z in capitals, the rest
        // unchanged.
        QCOMPARE(host.mSearch[0]->Table, QStringLiteral("STRAßE"));
        QCOMPARE(host.mSearch[1]->Table, longTable);
        std::unique_ptr<wnd_Search> w(open(true));
        // Both rows come back, the million-character table included.
        QCOMPARE(w->lst_SearchCriteria->count(), 2);
        QCOMPARE(w->lst_SearchCriteria->item(0)->text(), QStringLiteral("Where Street = Main"));
        QCOMPARE(w->lst_SearchCriteria->item(1)->text(), QStringLiteral("Where Long = *"));
    }

    // Cancel, Escape and the close box all close the window without storing.
    void closingDropsWhatWasAddedSinceTheLastStore_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "key Escape";
        QTest::newRow("close box") << "close box";
    }
    void closingDropsWhatWasAddedSinceTheLastStore()
    {
        QFETCH(QString, closing);
        {
            // Baker is added and then removed, and that remove stores Adams alone.
            std::unique_ptr<wnd_Search> first(open());
            for (const QString action : {"edit Adams", "add", "type Baker", "add", "remove"})
                act(*first, action);
        }
        // The continuing window adds Clark, which is never stored, before it is closed.
        QPointer<wnd_Search> w(open(true));
        for (const QString action : {"edit Clark", "add"})
            act(*w, action);
        if (closing == QLatin1String("close box"))
            w->windowHandle()->close(); // what the window system does for the close box
        else
            act(*w, closing);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        // What is stored is still only what the remove in the first window wrote.
        QCOMPARE(host.SearchString, QStringList({QStringLiteral("Where Name = Adams"), {}}));
        QCOMPARE(host.mSearch[0]->Value, QStringLiteral("\"Adams\""));
        std::unique_ptr<wnd_Search> again(open(true));
        // Reopened, the window shows Adams alone; Clark is gone.
        QCOMPARE(state(*again),
                 QStringLiteral("Name = | text '' | - | - |  Where Name = Adams | \"Adams\"// | focus lst_SearchOptions"));
    }

    void continuingWithNothingStored()
    {
        // Host was reset in init, so there is nothing to restore and no rows appear.
        std::unique_ptr<wnd_Search> w(open(true));
        QCOMPARE(w->lst_SearchCriteria->count(), 0);
    }

    // Shown through its accessor, modally, as the main window shows it; the
    // answers come from queued calls on the modal window.
    void shownModally()
    {
        // Starts with nothing found, so the first Find Now inside the modal run leaves the window
        // open.
        host.finds = false;
        wnd_Search& w = wnd_Search::Instance(host, watched);
        // Instance hands back the same window on each call while it lives.
        QCOMPARE(&wnd_Search::Instance(host, watched), &w);
        QPointer<wnd_Search> alive(&w);
        // The callback runs once the modal window is shown: the first Find Now finds nothing and
        // the window stays; the second finds entries, which closes it and ends ShowModal.
        AnswerNextModal([this](QWidget* shown) {
            auto* modal = qobject_cast<wnd_Search*>(shown);
            QVERIFY(modal);
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            act(*modal, QStringLiteral("edit Adams"));
            act(*modal, QStringLiteral("add"));
            act(*modal, QStringLiteral("find"));
            QVERIFY(modal->isVisible());
            host.finds = true;
            act(*modal, QStringLiteral("find"));
        });
        w.ShowModal();
        // By the time ShowModal returns, the window shown has been destroyed.
        QVERIFY(alive.isNull());
        QCOMPARE(host.statements.size(), 2);
        QVERIFY(&wnd_Search::Instance(host, watched) != nullptr);
        // The window Instance gives after that is deleted here.
        delete &wnd_Search::Instance(host, watched);
    }

    // While "Find Now" runs, a second "Find Now", a removal and a close wait
    // for its end: the close then happens, the others never do.
    void nothingRunsInsideFindNow()
    {
        // Nothing found, so only the requested close, not a successful search, can remove the
        // window.
        host.finds = false;
        QPointer<wnd_Search> w(open());
        for (const QString action : {"edit Adams", "add"})
            act(*w, action);
        // Clicks Find Now, Remove and Remove All and asks to close, all from inside the running
        // search. The window must still be visible within the hook.
        host.whileSearching = [&] {
            w->btn_Search->click();
            w->btn_Remove->click();
            w->btn_RemoveAll->click();
            w->close();
            QVERIFY(w->isVisible());
        };
        act(*w, QStringLiteral("find"));
        // The second Find Now never ran.
        QCOMPARE(host.statements.size(), 1);
        // Neither Remove nor Remove All stored anything.
        QCOMPARE(host.SearchString, QStringList({QStringLiteral("Where Name = Adams"), {}}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The close asked for during the search took effect afterwards, and the window was
        // deleted.
        QVERIFY(w.isNull());
    }

    void directoryProblems_data()
    {
        // Per row: the fixture SQL, actions to perform, the expected current field row, the field
        // names, the editor part of state(), and the messages shown.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("messages");

        const QString qsearch = QStringLiteral(
            "CREATE TABLE QSearch (Display TEXT, Control TEXT, [Table] TEXT, Field TEXT, Helper TEXT, Sequence INTEGER);");
        QTest::newRow("fields listed by their sequence; an unknown editor shows none")
            << qsearch + QStringLiteral("INSERT INTO QSearch VALUES ('Third','EDIT','DATA','C','',3), "
                                        "('First','LIST','DATA','A','',1), ('Second','EDIT','DATA','B','',2);")
            << QStringList() << 0 << QStringList{"First", "Second", "Third"} << "none" << QStringList();
        // An empty QSearch table gives no fields and no current row, and no message.
        QTest::newRow("no searchable field") << qsearch << QStringList() << -1 << QStringList() << "none" << QStringList();
        // A missing QSearch table is reported as a database error, and the window still opens
        // empty.
        QTest::newRow("no QSearch table") << QStringLiteral("CREATE TABLE Other (A TEXT);") << QStringList() << -1
                                          << QStringList() << "none"
                                          << QStringList{QStringLiteral("Database error #1: no such table: QSearch")};
        QTest::newRow("a helper table that is not there")
            << qsearch + QStringLiteral("INSERT INTO QSearch VALUES ('Kind','COMBO','DATA','K','Nowhere',1);")
            << QStringList() << 0 << QStringList{"Kind"} << "popup -1 of 0"
            << QStringList{QStringLiteral("Database error #1: no such table: Nowhere")};
        QTest::newRow("a helper table name that cannot be written into a statement")
            << qsearch + QStringLiteral("INSERT INTO QSearch VALUES ('Kind','COMBO','DATA','K','A] B',1);")
            << QStringList() << 0 << QStringList{"Kind"} << "popup -1 of 0"
            << QStringList{QStringLiteral("Database error #1: the table name A] B cannot be written into a statement")};
        // The rows of the list field shown before do not stay in the popup.
        QTest::newRow("a failing helper table after a good one leaves the popup empty")
            << qsearch
                   + QStringLiteral("INSERT INTO QSearch VALUES ('Kind','COMBO','DATA','K','Kinds',1), "
                                    "('Other','COMBO','DATA','O','Nowhere',2);"
                                    "CREATE TABLE Kinds (Display TEXT, Actual TEXT);"
                                    "INSERT INTO Kinds VALUES ('Home phone','home'), ('Work phone','work');")
            << QStringList{"choose 1", "option 1"} << 1 << QStringList{"Kind", "Other"} << "popup -1 of 0"
            << QStringList{QStringLiteral("Database error #1: no such table: Nowhere")};
    }

    void directoryProblems()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, actions);
        QFETCH(int, option);
        openSqlFixture(QStringLiteral("problem.vdb"), sql);
        std::unique_ptr<wnd_Search> w(open());
        for (const QString& action : actions)
            act(*w, action);
        QStringList fields;
        for (int row = 0; row < w->lst_SearchOptions->count(); ++row)
            fields << w->lst_SearchOptions->item(row)->text();
        QTEST(fields, "fields");
        QCOMPARE(w->lst_SearchOptions->currentRow(), option);
        // Part 1 of the state line is the editor description.
        QTEST(state(*w).section(QStringLiteral(" | "), 1, 1), "editor");
        // Add stays disabled in every case, since nothing usable has been entered.
        QCOMPARE(w->btn_Add->isEnabled(), false);
        QTEST(dialogs.messages, "messages");
    }
};

VT_APP_TEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
