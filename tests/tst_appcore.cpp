// The application object's services: opening the directory, its
// configuration rows and field key, error reporting, the menu bar, pictures
// and cursors, and the last-resort handler.
#include "support/AppTestAccess.h"
#include "support/AppTestMain.h"
#include "support/RecordingDialogs.h"
#include "support/SqlFixture.h"

#include "app/Cursors.h"
#include "app/FileTypes.h"
#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "platform/RuntimeException.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Prefix of each table-read error message: the tests below append a newline, the database's text,
// and then either "(Error Number n)" or a sentence of their own.
const QString kTableMessage = QStringLiteral("Error in the table named Application in the directory database. ");
// The empty-values test expects this message twice: one empty DefaultSort1 row and no DefaultSort2
// row still give two messages.
const QString kNoDefaultSort = QStringLiteral("Unable to find default sort parameters for Vantorra.");

// Encrypts plain with a Blowfish cipher keyed by the bytes of key, so a fixture row can hold a
// value that the application must decrypt. configurationRows reads it back as plain text when
// AppFish holds the same key.
QString estring(const QString& key, QString plain)
{
    Blowfish fish;
    fish.Key(MemoryBlock::FromString(key));
    QString stored;
    fish.EncryptString(plain, stored);
    return stored;
}

} // namespace

// Every test works on the single App object and sets its internals through state before calling
// it. Values such as mDatabase, AppFish and the folders stay set for the tests that follow unless
// a test replaces them.
class TestAppCore : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole test object. Each fixture uses the same file name in it,
    // and the missing-file tests point the app's folders at it.
    QTemporaryDir mDir;
    App& app = App::Get();
    // The tests assign through this and then expect App calls to see the new values.
    AppTestAccess::State state = AppTestAccess::Of(app);

    // Opens a directory made from SQL text as the application's database.
    void openFixture(const QString& sql)
    {
        const QString path = mDir.filePath(QStringLiteral("fixture.vdb"));
        // QVERIFY and QCOMPARE here return only from this helper on failure. The calling test
        // carries on, with whatever database was set before.
        QVERIFY(writeSqlFixture(path, sql));
        // A fresh database replaces the previous one on every call. The last shared reference to
        // the old one goes here.
        state.mDatabase = std::make_shared<VDatabase>();
        state.mDatabase->Open(FolderItem(path));
        // ErrNumber 0 is the open succeeding. The tests below rely on this before reading any
        // table.
        QCOMPARE(state.mDatabase->ErrNumber(), 0);
    }

    void keyAppFish(const QString& first, const QString& second)
    {
        state.AppFish = std::make_shared<Blowfish>();
        // Uses the key derived from the two default sort captions. The tests then expect
        // GetCryptKey to return that same derivation.
        state.AppFish->Key(MemoryBlock::FromString(directory::convKey(first, second)));
    }

private slots:
    void missingDatabaseFileEndsTheProgram()
    {
        RecordingDialogs dialogs;
        // The folder exists but holds no file of that name. OpenDatabase returns false, the app
        // starts quitting, and error 14 is reported once.
        state.mResourceFolder = state.mDatabaseFolder = FolderItem(mDir.path());
        state.mDatabaseFile = QStringLiteral("nowhere.vdb");
        QVERIFY(!AppTestAccess::OpenDatabase(app));
        QVERIFY(app.Quitting());
        QCOMPARE(dialogs.messages,
                 QStringList{QStringLiteral("Error opening database.  Error #14 : unable to open database file")});
    }

    // Settings found in the root folder / would make every file of the
    // computer the directory's own: the directory is refused.
    void settingsInTheRootFolder()
    {
        RecordingDialogs dialogs;
        // The root-folder check rejects this before any attempt to open the file, yet still as
        // error 14.
        state.mResourceFolder = state.mDatabaseFolder = state.mMediaFolder = FolderItem(QStringLiteral("/"));
        state.mDatabaseFile = QStringLiteral("nowhere.vdb");
        QVERIFY(!AppTestAccess::OpenDatabase(app));
        QVERIFY(app.Quitting());
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Error opening database.  Error #14 : the folder / that "
                                                              "holds vt.ini is the root folder /")});
    }

    void databaseFileThatCannotBeNamed()
    {
        RecordingDialogs dialogs;
        state.mDatabaseFolder = FolderItem(mDir.path());
        // A name that climbs out of the database folder makes OpenDatabase throw
        // NilObjectException before any dialog is shown.
        state.mDatabaseFile = QStringLiteral("../outside.vdb");
        QVERIFY_THROWS_EXCEPTION(NilObjectException, AppTestAccess::OpenDatabase(app));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void configurationRows()
    {
        // The second caption has two spaces. Each space becomes its own "|", so "First  Name"
        // gives "[_IFirst||Name]", and "Last Name" gives "[_ILast|Name]".
        const QString first = QStringLiteral("Last Name"), second = QStringLiteral("First  Name");
        keyAppFish(first, second);
        // 'It''s' is SQL quote escaping: the stored key is It's, and GetValueFromDB finds it with
        // the quote intact. The Blank row with _IKEY -1 holds the encrypted no-records text.
        openFixture(QStringLiteral("CREATE TABLE Application (Key VARCHAR(20), Value VARCHAR(80));"
                                   "INSERT INTO Application VALUES ('DefaultSort1', 'Last Name'), ('DefaultSort2', 'First  Name'),"
                                   " ('Footnote', 'Listed by courtesy of the members.'), ('It''s', 'quoted');"
                                   "CREATE TABLE Blank (_IKEY INTEGER, [No|Records|Found] VARCHAR(40));"
                                   "INSERT INTO Blank VALUES (-1, '%1');")
                        .arg(estring(directory::convKey(first, second), QStringLiteral("Nothing matches."))));
        RecordingDialogs dialogs;
        QCOMPARE(AppTestAccess::GetDefaultSortString(app), QStringLiteral("[Data].[_ILast|Name], [Data].[_IFirst||Name]"));
        QCOMPARE(AppTestAccess::GetFootnotes(app), QStringLiteral("Listed by courtesy of the members."));
        QCOMPARE(AppTestAccess::GetNoRecordsFoundString(app), QStringLiteral("Nothing matches."));
        // Reading the no-records text leaves mNoRecordsCursor set. The missing-tables test shows
        // it stays unset when the Blank table is absent.
        QVERIFY(state.mNoRecordsCursor);
        QCOMPARE(app.GetCryptKey(), directory::convKey(first, second));
        QCOMPARE(app.GetValueFromDB(QStringLiteral("It's"), false), QStringLiteral("quoted"));
        // A key with no row gives an empty string and no dialog.
        QCOMPARE(app.GetValueFromDB(QStringLiteral("Absent"), false), QString());
        QVERIFY(dialogs.messages.isEmpty());
    }

    void emptyDefaultSortValues()
    {
        // Empty captions still derive a key. The test compares GetCryptKey with that derivation
        // rather than with any fixed value.
        keyAppFish(QString(), QString());
        openFixture(QStringLiteral("CREATE TABLE Application (Key VARCHAR(20), Value VARCHAR(80));"
                                   "INSERT INTO Application VALUES ('DefaultSort1', ''), ('Footnote', '');"));
        RecordingDialogs dialogs;
        QCOMPARE(app.GetCryptKey(), directory::convKey(QString(), QString()));
        // An empty caption becomes the bare prefix "[Data].[_I]". Each of the two sort columns is
        // still listed, one message apiece.
        QCOMPARE(AppTestAccess::GetDefaultSortString(app), QStringLiteral("[Data].[_I], [Data].[_I]"));
        QCOMPARE(AppTestAccess::GetFootnotes(app), QString());
        QCOMPARE(dialogs.messages, QStringList({kNoDefaultSort, kNoDefaultSort}));
    }

    // A caption that would break out of its brackets never reaches a
    // statement: the default sort stays empty, the directory's key is still
    // derived from the captions as they are, and the user is told once.
    void aDefaultSortThatBracketsCannotHold()
    {
        const QString first = QStringLiteral("Last Name"), second = QStringLiteral("Town], (SELECT 1) AS [x");
        keyAppFish(first, second);
        openFixture(QStringLiteral("CREATE TABLE Application (Key VARCHAR(20), Value VARCHAR(80));"
                                   "INSERT INTO Application VALUES ('DefaultSort1', 'Last Name'),"
                                   " ('DefaultSort2', 'Town], (SELECT 1) AS [x');"));
        RecordingDialogs dialogs;
        QCOMPARE(app.GetCryptKey(), directory::convKey(first, second));
        QCOMPARE(AppTestAccess::GetDefaultSortString(app), QString());
        // One message names both captions. Its error number is 0, unlike the database's own
        // failures below, which carry 1.
        QCOMPARE(dialogs.messages,
                 QStringList{kTableMessage
                             + QStringLiteral("\nThe default sort columns \"Last Name\" and \"Town], (SELECT 1) AS [x\" "
                                              "cannot be named in a statement.\n(Error Number 0)")});
    }

    void missingTables()
    {
        keyAppFish(QStringLiteral("a"), QStringLiteral("b"));
        openFixture(QStringLiteral("CREATE TABLE Other (x);"));
        RecordingDialogs dialogs;
        // With no Application table the key cannot be derived, so GetCryptKey returns empty rather
        // than convKey of the captions.
        QCOMPARE(app.GetCryptKey(), QString());
        QCOMPARE(AppTestAccess::GetDefaultSortString(app), QString());
        QCOMPARE(AppTestAccess::GetFootnotes(app), QString());
        QCOMPARE(AppTestAccess::GetNoRecordsFoundString(app), QString());
        QVERIFY(!state.mNoRecordsCursor);
        const QString noApplication = QStringLiteral("no such table: Application");
        // Four messages in this order: the default sort retrieval, two Application table reads and
        // the Blank table read. None of these calls throws.
        QCOMPARE(dialogs.messages,
                 QStringList({QStringLiteral("Error retrieving default sort parameters for Vantorra\n") + noApplication,
                              kTableMessage + u'\n' + noApplication + QStringLiteral("\n(Error Number 1)"),
                              kTableMessage + u'\n' + noApplication + QStringLiteral("\n(Error Number 1)"),
                              kTableMessage + QStringLiteral("\nno such table: Blank\n(Error Number 1)")}));
        // Unlike the reads above, GetValueFromDB does not report a missing table. It throws
        // RuntimeException instead.
        QVERIFY_THROWS_EXCEPTION(RuntimeException, app.GetValueFromDB(QStringLiteral("x"), false));
    }

    void databaseErrors()
    {
        openFixture(QStringLiteral("CREATE TABLE t (x);"));
        RecordingDialogs dialogs;
        // A good select leaves IsDatabaseError false. A failing one returns false, sets the flag,
        // and shows the database's number and text.
        QVERIFY(state.mDatabase->SqlSelect(QStringLiteral("SELECT x FROM t")));
        QVERIFY(!app.IsDatabaseError());
        QVERIFY(!state.mDatabase->SqlSelect(QStringLiteral("SELECT y FROM t")));
        QVERIFY(app.IsDatabaseError());
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Database error #1: no such column: y")});
    }

    void messages()
    {
        RecordingDialogs dialogs;
        // Even an empty error text is shown as a message. ShowMessage goes to a dialog recorded as
        // "caption|text" under the application's name. ShowDebugMsg records nothing here.
        app.ReportError(QString());
        app.ShowMessage(QStringLiteral("No results were found."));
        app.ShowDebugMsg(QStringLiteral("trace"));
        QCOMPARE(dialogs.messages, QStringList{QString()});
        QCOMPARE(dialogs.dialogs, QStringList{QStringLiteral("Vantorra|No results were found.")});
    }

    void digests()
    {
        QCOMPARE(AppTestAccess::Str2Hex(app, QString()), QString());
        // Each character becomes two upper-case hex digits: 0x01, 0x7F and 0xFF give "01", "7F"
        // and "FF".
        QCOMPARE(AppTestAccess::Str2Hex(app, QStringLiteral("\x01\x7F") + QChar(0xFF)), QStringLiteral("017FFF"));
        // GetMD5 returns the digest in upper-case hex. "abc" is the standard MD5 test input.
        QCOMPARE(app.GetMD5(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    }

    void engineSetUp()
    {
        openFixture(QStringLiteral("CREATE TABLE t (x);"));
        // Set to true first, to show that InitValentina turns exception throwing off whatever it
        // was before.
        DatabaseEngine::ThrowExceptions(true);
        AppTestAccess::InitValentina(app);
        // 3145728 bytes is 3 × 1024 × 1024.
        QCOMPARE(DatabaseEngine::CacheSize(), 3145728);
        QVERIFY(!DatabaseEngine::ThrowExceptions());
        QVERIFY(!state.mDatabase->IsOpen()); // closed, the reference kept
        // Closing the application resets the engine's cache size to 0.
        app.Event_Close();
        QCOMPARE(DatabaseEngine::CacheSize(), 0);
        state.mDatabase.reset();
        // Run again after the database reference is dropped, to check that closing does not need
        // one.
        app.Event_Close(); // quitting with no database still shuts down
    }

    void menuBar()
    {
        MenuBar1& bar = MenuBar1::Instance();
        // Instance returns the same bar on every call.
        QCOMPARE(&MenuBar1::Instance(), &bar);
        QStringList titles;
        for (QAction* title : bar.actions())
            titles << title->menu()->objectName() + u'=' + title->text();
        QCOMPARE(titles, QStringList({"FileMenu=File", "DirectoryMenu=View", "FindMenu=Find", "HelpMenu=Help"}));

        // Every menu's items, in order: name, caption and shortcut.
        const QList<std::pair<const char*, QStringList>> menus{
            {"FileMenu", {"FilePrint Print Cmd+Shift+P", "FileQuit Quit Cmd+Shift+Q"}},
            {"DirectoryMenu",
             {"ViewShowAllEntries Show All Entries Cmd+Shift+A", "ViewHomePage Home Page Cmd+Shift+H"}},
            {"FindMenu",
             {"FindSearchDirectory Search Directory Cmd+Shift+S",
              "FindContinueSearch Continue Previous Search Cmd+Shift+F"}},
            {"HelpMenu",
             {"VTHelp Vantorra Help Cmd+Shift+E", "Copyright Copyright Information Cmd+Shift+I",
              "AboutVT About Vantorra Cmd+Shift+B"}},
        };
        for (const auto& [menu, expected] : menus) {
            QStringList items;
            for (QAction* item : bar.Menu(QString::fromLatin1(menu))->actions())
                items << item->objectName() + u' ' + item->text() + u' ' + item->property("KeyboardShortcut").toString();
            QCOMPARE(items, expected);
        }

        QMenu* view = bar.Menu(QStringLiteral("DirectoryMenu"));
        QVERIFY(view);
        // Menu titles are not auto-enabled and have no shortcut, while their items are
        // auto-enabled.
        QVERIFY(!view->menuAction()->property("AutoEnable").toBool());
        QCOMPARE(view->menuAction()->property("KeyboardShortcut").toString(), QString());
        QVERIFY(view->isEnabled());
        QAction* all = bar.Item(QStringLiteral("ViewShowAllEntries"));
        QVERIFY(all);
        QVERIFY(all->property("AutoEnable").toBool());
        QCOMPARE(all->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
        QCOMPARE(bar.Item(QStringLiteral("FilePrint"))->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        // Item looks up menu items only, so a menu's own name gives null.
        QVERIFY(!bar.Item(QStringLiteral("HelpMenu")));
    }

    void fileType()
    {
        // Fills pText: the name "text", no extensions, and Mac type and creator codes.
        FileTypes::_InitFileTypes();
        QCOMPARE(FileTypes::pText->Name, QStringLiteral("text"));
        QCOMPARE(FileTypes::pText->Extensions, QString());
        QCOMPARE(FileTypes::pText->MacType, QStringLiteral("TEXT"));
        QCOMPARE(FileTypes::pText->MacCreator, QStringLiteral("V*od"));
    }

    void picturesAreReadOnce()
    {
        QTemporaryDir resources;
        FolderItem::OverrideBundleResourceFolder(FolderItem(resources.path()));
        Pictures::Release();
        // A missing file gives a null pixmap. Because the failure is not cached, home() loads the
        // file once it exists.
        QVERIFY(Pictures::home().isNull()); // not there yet, and not cached

        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(resources.filePath(QStringLiteral("home.png"))));
        const QPixmap first = Pictures::home();
        QCOMPARE(first.size(), QSize(4, 3));
        QVERIFY(QFile::remove(resources.filePath(QStringLiteral("home.png"))));
        // After the file is removed, home() still returns the cached pixmap with the same cache
        // key.
        QCOMPARE(Pictures::home().cacheKey(), first.cacheKey());
        QVERIFY(Pictures::help().isNull());

        FolderItem::OverrideBundleResourceFolder(FolderItem(mDir.filePath(QStringLiteral("no such folder"))));
        QVERIFY(Pictures::all().isNull());
        // Restores the default resource folder and empties the cache, so later tests do not see
        // this folder's pictures.
        FolderItem::OverrideBundleResourceFolder(FolderItem());
        Pictures::Release();
    }

    void cursorNumbers()
    {
        QCOMPARE(Cursors::adjust()->shape(), Qt::SplitHCursor);
        QCOMPARE(Cursors::ClosedHand()->shape(), Qt::ClosedHandCursor);
        QCOMPARE(Cursors::OpenHand()->shape(), Qt::OpenHandCursor);
        // Resource numbers 171 and 172 give the closed and open hands. 169 gives no cursor.
        QCOMPARE(Cursors::LoadCursorResource(171)->shape(), Qt::ClosedHandCursor);
        QCOMPARE(Cursors::LoadCursorResource(172)->shape(), Qt::OpenHandCursor);
        QVERIFY(!Cursors::LoadCursorResource(169));
    }

    void uncaughtExceptionEndsTheProgramOnce()
    {
        RecordingDialogs dialogs;
        // Both callbacks throw inside the event loop, yet only one message is expected. The
        // handler quits with exit code 0.
        QTimer::singleShot(0, &app, [] { throw RuntimeException(QStringLiteral("details nobody sees")); });
        QTimer::singleShot(0, &app, [] { throw std::runtime_error("a second one"); });
        // Exit code 7 would show up only if nothing had quit within a second. exec returning 0
        // shows the handler ended the loop.
        QTimer::singleShot(1000, &app, [] { QCoreApplication::exit(7); }); // only if nothing quit
        QCOMPARE(app.exec(), 0);
        QCOMPARE(dialogs.messages,
                 QStringList{QStringLiteral("Vantorra has encountered an unexpected error condition and cannot continue.  "
                                            "Please note what you were doing when this error occurred and contact "
                                            "Vantorra technical support.")});
    }
};

VT_APP_TEST_MAIN(TestAppCore)
#include "tst_appcore.moc"
