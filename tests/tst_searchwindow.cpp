// The search window offscreen, with a stand-in for the main window: its
// controls as the user works, the criteria rows and value lists, storing and
// continuing a search, "Find Now" and "Cancel", and the window shown modally.
#include "support/AppTestMain.h"
#include "support/RecordingDialogs.h"
#include "support/SqlFixture.h"
#include "support/TestServices.h"

#include "app/CenterWindow.h"
#include "engine/DatabaseEngine.h"
#include "tools/DirectoryBuilder.h"
#include "ui/search/wnd_Search.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// The main window as the search window sees it: records the statements it
// is asked to run and answers whether they found entries.
class StandInHost : public SearchHost {
public:
    QStringList statements;
    bool finds = true;
    // Runs while the statement runs, as the main window's grid fills.
    std::function<void()> whileSearching;

    bool DoSearch(const QString& sql) override
    {
        statements << sql;
        if (whileSearching)
            whileSearching();
        return finds;
    }
};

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
    content.helpers = {{QStringLiteral("Kinds"), {{QStringLiteral("Home phone"), QStringLiteral("home")},
                                                  {QStringLiteral("Work phone"), QStringLiteral("work")}}}};
    content.searchFields = {
        {QStringLiteral("Name"), QStringLiteral("EDIT"), QStringLiteral("DATA"), QStringLiteral("Last Name"), {}},
        {QStringLiteral("City"), QStringLiteral("EDIT"), QStringLiteral("DATA"), QStringLiteral("City"), {}},
        {QStringLiteral("Phone kind"), QStringLiteral("COMBO"), QStringLiteral("Phones"), QStringLiteral("Kind"),
         QStringLiteral("Kinds")},
    };
    return content;
}

// Everything the user sees that the actions change, in one line:
// label | editor | Add | Remove | rows (> before the selected one) | values.
QString state(const wnd_Search& w)
{
    QString editor = QStringLiteral("none");
    if (!w.txt_SearchValue->isHidden())
        editor = QStringLiteral("text '%1'").arg(w.txt_SearchValue->text());
    else if (!w.pop_SearchValue->isHidden())
        editor = QStringLiteral("popup %1 of %2").arg(w.pop_SearchValue->currentIndex()).arg(w.pop_SearchValue->count());
    QStringList rows;
    for (int row = 0; row < w.lst_SearchCriteria->count(); ++row) {
        const QListWidgetItem* item = w.lst_SearchCriteria->item(row);
        rows << (item->isSelected() ? u'>' : u' ') + item->text();
    }
    QStringList values;
    for (int row = 0; row < w.lst_SearchOptions->count(); ++row)
        values << w.lst_SearchOptions->item(row)->data(Qt::UserRole).value<SearchFieldPtr>()->Value;
    return QStringList{w.lbl_SearchField->text(), editor,
                       w.btn_Add->isEnabled() ? QStringLiteral("add") : QStringLiteral("-"),
                       w.btn_Remove->isEnabled() ? QStringLiteral("remove") : QStringLiteral("-"),
                       rows.join(u'/'), values.join(u'/')}
        .join(QStringLiteral(" | "));
}

// One user action: "option N" selects a field (-1 clears), "type TEXT",
// "choose N" picks a popup row, "row N" selects a criteria row, or a button:
// "add", "remove", "all".
void act(wnd_Search& w, const QString& action)
{
    const QString verb = action.section(u' ', 0, 0), rest = action.section(u' ', 1);
    if (verb == QLatin1String("option")) {
        if (rest.toInt() < 0)
            w.lst_SearchOptions->clearSelection();
        else
            w.lst_SearchOptions->setCurrentRow(rest.toInt());
    } else if (verb == QLatin1String("type")) {
        w.txt_SearchValue->setText(rest);
    } else if (verb == QLatin1String("choose")) {
        w.pop_SearchValue->setCurrentIndex(rest.toInt());
    } else if (verb == QLatin1String("row")) {
        w.lst_SearchCriteria->setCurrentRow(rest.toInt());
    } else if (verb == QLatin1String("add")) {
        w.btn_Add->click();
    } else if (verb == QLatin1String("remove")) {
        w.btn_Remove->click();
    } else if (verb == QLatin1String("all")) {
        w.btn_RemoveAll->click();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

} // namespace

class TestSearchWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;
    TestServices app;
    RecordingDialogs dialogs;
    StandInHost host;

    // A fresh window of the fixture directory for a new search.
    wnd_Search* open(bool continuing = false)
    {
        host.contSearch = continuing;
        return new wnd_Search(host, app);
    }

    void openSqlFixture(const QString& name, const QString& sql)
    {
        const QString path = mDir.filePath(name);
        QVERIFY(writeSqlFixture(path, sql));
        app.mDatabase = std::make_shared<VDatabase>();
        app.mDatabase->Open(FolderItem(path));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        DatabaseEngine::ThrowExceptions(false);
        directory::DirectoryBuilder::Build(windowContent(), mDir.filePath(QStringLiteral("window.vdb")));
    }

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
        QCOMPARE(w->size(), QSize(792, 291));
        QCOMPARE(w->pos(), CenteredTopLeft(QGuiApplication::primaryScreen()->size(), QSize(792, 291)));
        QCOMPARE(w->focusWidget(), w->lst_SearchOptions);
        QCOMPARE(w->lst_SearchOptions->count(), 3);
        QCOMPARE(state(*w), QStringLiteral("Name = | text '' | - | - |  | //"));
        QCOMPARE(dialogs.messages, QStringList());
    }

    void userActions_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("expected");

        // --- editors and the Add button ------------------------------------
        QTest::newRow("a typed text enables Add") << QStringList{"type Sm"} << "Name = | text 'Sm' | add | - |  | //";
        QTest::newRow("emptying the text disables Add")
            << QStringList{"type Sm", "type "} << "Name = | text '' | - | - |  | //";
        QTest::newRow("a list field shows its choices, none chosen; the text stays, hidden")
            << QStringList{"type Sm", "option 2"} << "Phone kind = | popup -1 of 2 | - | - |  | //";
        QTest::newRow("choosing a row enables Add") << QStringList{"option 2", "choose 1"}
                                                     << "Phone kind = | popup 1 of 2 | add | - |  | //";
        QTest::newRow("a chosen row adds its value, not its text; the popup stays, without choice")
            << QStringList{"option 2", "choose 1", "add"}
            << "Phone kind = | popup -1 of 2 | - | remove | >Where Phone kind = work | //\"work\"";
        QTest::newRow("another typed field empties the text")
            << QStringList{"type Sm", "option 1"} << "City = | text '' | - | - |  | //";
        QTest::newRow("back from a list field, the text field was kept")
            << QStringList{"type Sm", "option 2", "option 0"} << "Name = | text '' | - | - |  | //";
        QTest::newRow("clearing the field selection changes nothing")
            << QStringList{"type Sm", "option -1"} << "Name = | text 'Sm' | add | - |  | //";
        QTest::newRow("blanks enable Add but add nothing")
            << QStringList{"type   ", "add"} << "Name = | text '' | - | - |  | //";
        QTest::newRow("adding with no field selected adds nothing")
            << QStringList{"type Sm", "option -1", "add"} << "Name = | text '' | - | - |  | //";

        // --- criteria rows and value lists ---------------------------------
        QTest::newRow("the first value of a field: trimmed, a Where row, selected")
            << QStringList{"option 1", "type   Boston ", "add"}
            << "City = | text '' | - | remove | >Where City = Boston | /\"Boston\"/";
        QTest::newRow("a further value goes below its field's rows, above the next field's")
            << QStringList{"option 1", "type Boston", "add", "option 0", "type Smith", "add", "option 1", "type Salem",
                           "add"}
            << "City = | text '' | - | remove |  Where City = Boston/>     OR City = Salem/ Where Name = Smith | "
               "\"Smith\"/\"Boston\", \"Salem\"/";
        QTest::newRow("the same value twice: two rows")
            << QStringList{"type Smith", "add", "type Smith", "add"}
            << "Name = | text '' | - | remove |  Where Name = Smith/>     OR Name = Smith | \"Smith\", \"Smith\"//";
        QTest::newRow("a value the list cannot hold whole is not added")
            << QStringList{"type Smith", "add", "type a\",b", "add"}
            << "Name = | text '' | - | remove | >Where Name = Smith | \"Smith\"//";
        QTest::newRow("removing a Where row: the next row of its field takes its place, selected")
            << QStringList{"option 1", "type Boston", "add", "type Salem", "add", "row 0", "remove"}
            << "City = | text '' | - | - | >Where City = Salem | /\"Salem\"/";
        QTest::newRow("selecting a row after a removal enables Remove again")
            << QStringList{"option 1", "type Boston", "add", "type Salem", "add", "type Quincy", "add", "row 0",
                           "remove", "row 1"}
            << "City = | text '' | - | remove |  Where City = Salem/>     OR City = Quincy | /\"Salem\", \"Quincy\"/";
        QTest::newRow("removing the second of three takes out the second value")
            << QStringList{"type A", "add", "type B", "add", "type C", "add", "row 1", "remove"}
            << "Name = | text '' | - | - |  Where Name = A/>     OR Name = C | \"A\", \"C\"//";
        QTest::newRow("removing the last row selects the new last")
            << QStringList{"type A", "add", "type B", "add", "remove"}
            << "Name = | text '' | - | - | >Where Name = A | \"A\"//";
        QTest::newRow("removing the only row leaves none selected and no value")
            << QStringList{"type A", "add", "remove"} << "Name = | text '' | - | - |  | //";
        QTest::newRow("removing a value that holds a comma and a blank")
            << QStringList{"type Smith, John", "add", "type Lee", "add", "row 0", "remove"}
            << "Name = | text '' | - | - | >Where Name = Lee | \"Lee\"//";
        QTest::newRow("Remove All empties every row and value; the buttons stay")
            << QStringList{"type A", "add", "option 1", "type B", "add", "type C", "all"}
            << "City = | text 'C' | add | remove |  | //";
        QTest::newRow("Remove with no row selected, after Remove All, disables Remove")
            << QStringList{"type A", "add", "all", "remove"} << "Name = | text '' | - | - |  | //";
    }

    void userActions()
    {
        QFETCH(QStringList, actions);
        std::unique_ptr<wnd_Search> w(open());
        for (const QString& action : actions)
            act(*w, action);
        QTEST(state(*w), "expected");
        QCOMPARE(host.statements, QStringList());
    }

    // Removals store the criteria at once; adding does not.
    void storing()
    {
        std::unique_ptr<wnd_Search> w(open());
        for (const QString& action : {"type A", "add", "type B", "add", "type C", "add"})
            act(*w, action);
        QCOMPARE(host.mSearch.size(), 0);
        act(*w, QStringLiteral("remove"));
        QCOMPARE(host.SearchString, QStringList({QStringLiteral("Where Name = A"), QStringLiteral("     OR Name = B"), {}}));
        QCOMPARE(host.mSearch.size(), 2);
        QCOMPARE(host.mSearch[0], host.mSearch[1]);
        QCOMPARE(host.mSearch[0]->Value, QStringLiteral("\"A\", \"B\""));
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
        QPointer<wnd_Search> w(open());
        w->show();
        for (const QString& action : {"option 2", "choose 0", "add", "option 0", "type Sm*", "add", "type Adams", "add"})
            act(*w, action);
        Qt::CursorShape during = Qt::ArrowCursor;
        host.whileSearching = [&during] {
            during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        };
        w->btn_Search->click();
        QCOMPARE(during, Qt::WaitCursor);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(host.statements,
                 QStringList{QStringLiteral(
                     "SELECT [DATA].* , [PHONES].[Kind] , [PHONES].[_IKind]  FROM [DATA], [PHONES] WHERE  "
                     "[DATA].[_IKEY] = [PHONES].[_IKEY]  AND (  (  ([DATA].[_ILast|Name] BETWEEN 3 AND 4 OR "
                     "[DATA].[_ILast|Name] = 2)  ) AND (  ([PHONES].[_IKind] = 2)  )  )  ORDER BY "
                     "[Data].[_ILast|Name], [Data].[_ICity]")});
        QCOMPARE(host.SearchString,
                 QStringList({QStringLiteral("Where Phone kind = home"), QStringLiteral("Where Name = Sm*"),
                              QStringLiteral("     OR Name = Adams"), {}}));
        QCOMPARE(host.mSearch[0]->Table, QStringLiteral("PHONES"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.isNull(), finds);
        delete w.data();
    }

    void continuing()
    {
        {
            std::unique_ptr<wnd_Search> first(open());
            for (const QString& action : {"option 2", "choose 1", "add", "option 1", "type Boston", "add",
                                          "type Salem", "add", "option 0", "type Adams", "add"})
                act(*first, action);
            first->btn_Search->click();
        }
        // The search wrote the related table in capitals; the fields are
        // found all the same.
        QCOMPARE(host.mSearch[0]->Table, QStringLiteral("PHONES"));
        std::unique_ptr<wnd_Search> w(open(true));
        QCOMPARE(state(*w), QStringLiteral("Name = | text '' | - | - |  Where Phone kind = work/ Where City = Boston/"
                                           "      OR City = Salem/ Where Name = Adams | \"Adams\"/\"Boston\", \"Salem\"/"
                                           "\"work\""));
        for (const QString& action : {"option 1", "type Quincy", "add"})
            act(*w, action);
        QCOMPARE(w->lst_SearchCriteria->item(3)->text(), QStringLiteral("     OR City = Quincy"));
    }

    void cancelDropsWhatWasAddedSinceTheLastStore()
    {
        {
            std::unique_ptr<wnd_Search> first(open());
            for (const QString& action : {"type Adams", "add", "type Baker", "add", "remove"})
                act(*first, action);
        }
        QPointer<wnd_Search> w(open(true));
        w->show();
        for (const QString& action : {"type Clark", "add"})
            act(*w, action);
        w->btn_Cancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QCOMPARE(host.SearchString, QStringList({QStringLiteral("Where Name = Adams"), {}}));
        QCOMPARE(host.mSearch[0]->Value, QStringLiteral("\"Adams\""));
        std::unique_ptr<wnd_Search> again(open(true));
        QCOMPARE(state(*again), QStringLiteral("Name = | text '' | - | - |  Where Name = Adams | \"Adams\"//"));
    }

    void continuingWithNothingStored()
    {
        std::unique_ptr<wnd_Search> w(open(true));
        QCOMPARE(w->lst_SearchCriteria->count(), 0);
    }

    // Shown through its accessor, modally, as the main window shows it; the
    // answers come from queued calls on the modal window.
    void shownModally()
    {
        host.finds = false;
        wnd_Search& w = wnd_Search::Instance(host, app);
        QCOMPARE(&wnd_Search::Instance(host, app), &w);
        QPointer<wnd_Search> alive(&w);
        QMetaObject::invokeMethod(
            this,
            [this] {
                auto* modal = qobject_cast<wnd_Search*>(QApplication::activeModalWidget());
                QVERIFY(modal);
                act(*modal, QStringLiteral("type Adams"));
                act(*modal, QStringLiteral("add"));
                modal->btn_Search->click();
                QVERIFY(modal->isVisible());
                host.finds = true;
                modal->btn_Search->click();
            },
            Qt::QueuedConnection);
        w.ShowModal();
        QVERIFY(alive.isNull());
        QCOMPARE(host.statements.size(), 2);
        QVERIFY(&wnd_Search::Instance(host, app) != nullptr);
        delete &wnd_Search::Instance(host, app);
    }

    // While "Find Now" runs, a second "Find Now", a removal and a close wait
    // for its end: the close then happens, the others never do.
    void nothingRunsInsideFindNow()
    {
        host.finds = false;
        QPointer<wnd_Search> w(open());
        w->show();
        for (const QString& action : {"type Adams", "add"})
            act(*w, action);
        host.whileSearching = [&] {
            w->btn_Search->click();
            w->btn_Remove->click();
            w->btn_RemoveAll->click();
            w->close();
            QVERIFY(w->isVisible());
        };
        w->btn_Search->click();
        QCOMPARE(host.statements.size(), 1);
        QCOMPARE(host.SearchString, QStringList({QStringLiteral("Where Name = Adams"), {}}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void directoryProblems_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("messages");

        const QString qsearch = QStringLiteral(
            "CREATE TABLE QSearch (Display TEXT, Control TEXT, [Table] TEXT, Field TEXT, Helper TEXT, Sequence INTEGER);");
        QTest::newRow("fields listed by their sequence; an unknown editor shows none")
            << qsearch + QStringLiteral("INSERT INTO QSearch VALUES ('Third','EDIT','DATA','C','',3), "
                                        "('First','LIST','DATA','A','',1), ('Second','EDIT','DATA','B','',2);")
            << 0 << QStringList{"First", "Second", "Third"} << "none" << QStringList();
        QTest::newRow("no searchable field") << qsearch << -1 << QStringList() << "none" << QStringList();
        QTest::newRow("no QSearch table") << QStringLiteral("CREATE TABLE Other (A TEXT);") << -1 << QStringList()
                                          << "none"
                                          << QStringList{QStringLiteral("Database error #1: no such table: QSearch")};
        QTest::newRow("a helper table that is not there")
            << qsearch + QStringLiteral("INSERT INTO QSearch VALUES ('Kind','COMBO','DATA','K','Nowhere',1);") << 0
            << QStringList{"Kind"} << "popup -1 of 0"
            << QStringList{QStringLiteral("Database error #1: no such table: Nowhere")};
        QTest::newRow("a helper table name that cannot be written into a statement")
            << qsearch + QStringLiteral("INSERT INTO QSearch VALUES ('Kind','COMBO','DATA','K','A] B',1);") << 0
            << QStringList{"Kind"} << "popup -1 of 0"
            << QStringList{QStringLiteral("Database error #1: the table name A] B cannot be written into a statement")};
    }

    void directoryProblems()
    {
        QFETCH(QString, sql);
        QFETCH(int, option);
        openSqlFixture(QStringLiteral("problem.vdb"), sql);
        std::unique_ptr<wnd_Search> w(open());
        QStringList fields;
        for (int row = 0; row < w->lst_SearchOptions->count(); ++row)
            fields << w->lst_SearchOptions->item(row)->text();
        QTEST(fields, "fields");
        QCOMPARE(w->lst_SearchOptions->currentRow(), option);
        QTEST(state(*w).section(QStringLiteral(" | "), 1, 1), "editor");
        QCOMPARE(w->btn_Add->isEnabled(), false);
        QTEST(dialogs.messages, "messages");
    }
};

VT_APP_TEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
