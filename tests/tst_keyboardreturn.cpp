// The keyboard after a dialog closes, on a real X display with no window
// manager: nothing but the program gives the keyboard back there. Each
// dialog is closed as the user closes it; the main window must then have
// the keyboard again, in the control that had it, and its shortcuts must
// work at once.
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "support/WindowTestMain.h"

#include "ui/dialogs/WidgetDialogs.h"
#include "ui/main/AdjustableDataGrid.h"
#include "ui/main/Toolbar1.h"
#include "ui/main/wnd_Main.h"
#include "ui/search/wnd_Search.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The dialogs as the user sees them, but nothing handed to the desktop, and
// the page file in the test's own temporary folder.
class ShownDialogs final : public platform::Dialogs {
public:
    explicit ShownDialogs(const FolderItem& temporary) : mTemporary(temporary) { install(this); }
    ~ShownDialogs() override { install(nullptr); }

    void MsgBox(const QString& text) override { mShown.MsgBox(text); }
    void MessageDialog(const QString& title, const QString& message) override { mShown.MessageDialog(title, message); }
    bool PrintDialog(QPrinter& printer) override { return mShown.PrintDialog(printer); }
    bool OpenURL(const QString&) override { return false; }
    bool Launch(const FolderItem&) override { return false; }
    FolderItem TemporaryFolder() override { return mTemporary; }
    void SetSelection(const QString&) override {}

private:
    WidgetDialogs mShown;
    FolderItem mTemporary;
};

// The push button of `dialog` with that caption, as the user finds it.
QPushButton* button(QWidget* dialog, const QString& caption)
{
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>())
        if (candidate->isVisible() && candidate->text().remove(u'&') == caption)
            return candidate;
    return nullptr;
}

} // namespace

class TestKeyboardReturn : public QObject {
    Q_OBJECT

    WindowFixture mFixture;
    std::unique_ptr<ShownDialogs> mShown;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(mFixture.SetUp());
        mShown = std::make_unique<ShownDialogs>(mFixture.dialogs.temporaryFolder);
    }

    void init() { mFixture.Reset(); }

    void cleanup()
    {
        if (wnd_Main::Exists())
            delete &wnd_Main::Instance(mFixture.services);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase() { mShown.reset(); }

    // Started afresh, the main window takes the keyboard as it first shows:
    // with no window manager nothing else gives it, and its shortcuts would
    // do nothing until the user clicked it.
    void theWindowTakesTheKeyboardWhenItFirstShows()
    {
        QTRY_COMPARE(QGuiApplication::focusWindow(), nullptr);
        wnd_Main& window = wnd_Main::Instance(mFixture.services);
        window.Event_Open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
        QCOMPARE(QApplication::activeWindow(), &window);

        // The keys go where the display sends them: to the control with the
        // keyboard, else to the window.
        QVERIFY(!window.DataGrid1().isVisibleTo(&window));
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keySequence(keys, QKeySequence(QStringLiteral("Ctrl+Shift+A")));
        QVERIFY(window.DataGrid1().isVisibleTo(&window));
    }

    // Each dialog of the main window, opened by its shortcut from the grid
    // and closed by the key or button the user closes it with.
    void afterADialogCloses_data()
    {
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("closedBy");
        const QKeySequence search(QStringLiteral("Ctrl+Shift+S"));
        const QKeySequence about(QStringLiteral("Ctrl+Shift+B"));
        const QKeySequence copyright(QStringLiteral("Ctrl+Shift+I"));
        const QKeySequence print(QStringLiteral("Ctrl+Shift+P"));
        const QKeySequence help(QStringLiteral("Ctrl+Shift+E"));
        QTest::newRow("search window, Escape") << search << "wnd_Search" << "Escape";
        QTest::newRow("search window, Cancel") << search << "wnd_Search" << "Cancel";
        QTest::newRow("About, Escape") << about << "wnd_About" << "Escape";
        QTest::newRow("About, Close") << about << "wnd_About" << "Close";
        QTest::newRow("Copyright, Escape") << copyright << "wnd_Copyright" << "Escape";
        QTest::newRow("print dialog, Escape") << print << "QPrintDialog" << "Escape";
        QTest::newRow("print dialog, Cancel") << print << "QPrintDialog" << "Cancel";
        QTest::newRow("message box, Escape") << help << "QMessageBox" << "Escape";
        QTest::newRow("message box, OK") << help << "QMessageBox" << "OK";
    }
    void afterADialogCloses()
    {
        QFETCH(QKeySequence, shortcut);
        QFETCH(QString, closedBy);
        wnd_Main& window = openWithTheGridFocused();
        QVERIFY(!QTest::currentTestFailed());
        AdjustableDataGrid& grid = window.DataGrid1();

        QString shownClass;
        bool hadTheKeyboard = false;
        bool closedAsTheUserDoes = false;
        AnswerNextModal([&](QWidget* dialog) {
            shownClass = QString::fromLatin1(dialog->metaObject()->className());
            hadTheKeyboard = hasTheKeyboard(dialog);
            closedAsTheUserDoes = closeAsTheUser(dialog, closedBy);
        });
        QTest::keySequence(QApplication::focusWidget(), shortcut);
        QTEST(shownClass, "dialogClass");
        QVERIFY(hadTheKeyboard);
        QVERIFY(closedAsTheUserDoes);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // The main window has the keyboard back, in the grid.
        QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
        QCOMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), &grid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(grid.FirstSelectedRow(), 3);
        // And its shortcuts work: Home leaves the grid for the home page.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+Shift+H")));
        QVERIFY(!grid.isVisibleTo(&window));
    }

    // A message over the search window gives the keyboard back to the search
    // window, and the search window, closed, to the main window.
    void aMessageOverTheSearchWindow()
    {
        wnd_Main& window = openWithTheGridFocused();
        QVERIFY(!QTest::currentTestFailed());

        QString message;
        bool boxHadTheKeyboard = false, searchHadItBack = false, searchClosed = false;
        AnswerNextModal([&](QWidget* dialog) {
            auto* search = qobject_cast<wnd_Search*>(dialog);
            if (!search || !hasTheKeyboard(search)) {
                dialog->close();
                return;
            }
            // A last name that no entry has: the search finds nothing, and
            // says so in a message over the search window.
            QTest::mouseClick(search->txt_SearchValue, Qt::LeftButton);
            QTest::keyClicks(search->txt_SearchValue, QStringLiteral("Nobody"));
            QTest::mouseClick(search->btn_Add, Qt::LeftButton);
            auto* poll = new QTimer(search);
            poll->setInterval(5);
            connect(poll, &QTimer::timeout, poll, [&, poll] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                poll->stop();
                message = box->text();
                boxHadTheKeyboard = hasTheKeyboard(box);
                closeAsTheUser(box, QStringLiteral("OK"));
            });
            poll->start();
            QTest::mouseClick(search->btn_Search, Qt::LeftButton);
            searchHadItBack = hasTheKeyboard(search);
            searchClosed = closeAsTheUser(search, QStringLiteral("Escape"));
        });
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        QCOMPARE(message, QStringLiteral("No results were found.  Please try another search."));
        QVERIFY(boxHadTheKeyboard);
        QVERIFY(searchHadItBack);
        QVERIFY(searchClosed);
        QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
        QCOMPARE(QApplication::focusWidget(), &window.DataGrid1());
    }

    // A new result takes the keyboard, however it came: Show All by its
    // shortcut, or a search made in the search window by keys alone. Down
    // then shows the next entry at once, with no click on a row: after Show
    // All, which shows the first entry, the second; after a search, which
    // leaves the page shown, the result's first.
    void aNewResultTakesTheKeyboard_data()
    {
        QTest::addColumn<bool>("bySearch");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shownFirst"); // the entry whose page the grid layout shows; 0 for none
        QTest::addColumn<QList<int>>("shownByDown");
        QTest::newRow("Show All") << false << 5 << 1 << QList<int>{2, 3};
        QTest::newRow("a search for Baker") << true << 2 << 0 << QList<int>{2, 3};
    }
    void aNewResultTakesTheKeyboard()
    {
        QFETCH(bool, bySearch);
        QFETCH(QList<int>, shownByDown);
        wnd_Main& window = wnd_Main::Instance(mFixture.services);
        window.Event_Open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
        // Where the display sends the keys: the control with the keyboard,
        // else the window.
        const auto keys = [&window] {
            return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&window);
        };
        if (bySearch) {
            bool found = false; // each control reached by Tab
            AnswerNextModal([&](QWidget* dialog) {
                auto* search = qobject_cast<wnd_Search*>(dialog);
                if (!search || !hasTheKeyboard(search)) {
                    dialog->close();
                    return;
                }
                // Last Name, chosen as the window opens; its value box
                // reached by Tab, a last name typed and added by Return, and
                // Find Now reached by Tab and pressed by Space.
                const auto tabTo = [search](QWidget* control) {
                    for (int tab = 0; tab < 10 && search->focusWidget() != control; ++tab)
                        QTest::keyClick(search->focusWidget(), Qt::Key_Tab);
                    return search->focusWidget() == control;
                };
                found = tabTo(search->txt_SearchValue);
                QTest::keyClicks(search->focusWidget(), QStringLiteral("Baker"));
                QTest::keyClick(search->focusWidget(), Qt::Key_Return);
                found = tabTo(search->btn_Search) && found;
                QTest::keyClick(search->focusWidget(), Qt::Key_Space);
            });
            QTest::keySequence(keys(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
            QVERIFY(found);
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
        } else {
            QTest::keySequence(keys(), QKeySequence(QStringLiteral("Ctrl+Shift+A")));
        }
        AdjustableDataGrid& grid = window.DataGrid1();
        QTEST(grid.Rows(), "rows");
        QTEST(window.mCurrentRecordKey, "shownFirst");
        QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
        QCOMPARE(QApplication::focusWidget(), &grid);
        for (const int entry : shownByDown) {
            QTest::keyClick(keys(), Qt::Key_Down);
            QCOMPARE(window.mCurrentRecordKey, entry);
        }
    }

private:
    // The main window on the fixture's directory, opened as start-up opens
    // it, with the grid shown and holding the keyboard after a click on its
    // second row.
    wnd_Main& openWithTheGridFocused()
    {
        wnd_Main& window = wnd_Main::Instance(mFixture.services);
        window.Event_Open();
        // No user guide from now on: Help answers with a message box.
        mFixture.services.mResourceFolder = FolderItem(mFixture.folder.filePath(QStringLiteral("nowhere")));
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.activateWindow();
            QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
            Toolbar1& toolbar = window.Toolbar11();
            QTest::mouseClick(toolbar.widgetForAction(toolbar.ViewShowAllEntries), Qt::LeftButton);
            AdjustableDataGrid& grid = window.DataGrid1();
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(1, 0)).center());
            QCOMPARE(QApplication::focusWidget(), &grid);
            QCOMPARE(grid.FirstSelectedRow(), 2);
        }();
        return window;
    }

    // Whether the dialog gets the keyboard, as the user sees it. A dialog
    // counts as active while the window it belongs to is: only the window
    // holding the display's focus tells.
    static bool hasTheKeyboard(QWidget* dialog)
    {
        return QTest::qWaitFor([dialog] { return QGuiApplication::focusWindow() == dialog->windowHandle(); });
    }

    // Closes the dialog by the key or the button of that caption; when the
    // button is not there, closes it all the same and says so.
    static bool closeAsTheUser(QWidget* dialog, const QString& closedBy)
    {
        if (closedBy == QLatin1String("Escape")) {
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
            return true;
        }
        QPushButton* closer = button(dialog, closedBy);
        if (!closer) {
            dialog->close();
            return false;
        }
        QTest::mouseClick(closer, Qt::LeftButton);
        return true;
    }
};

VT_WINDOW_TEST_MAIN(TestKeyboardReturn)
#include "tst_keyboardreturn.moc"
