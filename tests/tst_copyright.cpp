// The copyright window: the directory's copyright file shown as stored, read
// afresh at each opening, silent when there is no file, and read-only.
#include "support/AppTestMain.h"
#include "support/RecordingDialogs.h"
#include "support/TestServices.h"

#include "ui/main/wnd_Copyright.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTemporaryDir>

#include <sys/stat.h>

class TestCopyright : public QObject {
    Q_OBJECT

    QTemporaryDir mResources;
    // The copyright window reads from the resource folder these name.
    TestServices mServices;

    // Every test writes, removes or links this one path inside the temporary resource folder.
    QString copyrightPath() const { return mResources.filePath(QStringLiteral("cpyright.txt")); }

    void writeCopyright(const QByteArray& bytes)
    {
        QFile file(copyrightPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Succeeds only if every byte is written; a failure here returns from this helper, not
        // from the calling test.
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Opens the window modally and returns the text it showed.
    QString textShownModally()
    {
        QString shown;
        // Queued, the call runs only once ShowModal has started its event loop, when the window is
        // the active modal widget.
        QMetaObject::invokeMethod(
            this,
            [this, &shown] {
                auto* window = qobject_cast<wnd_Copyright*>(QApplication::activeModalWidget());
                if (window)
                    shown = window->EditField1()->toPlainText();
                // Closing the window ends the modal loop, so ShowModal returns and the text can be
                // handed back.
                wnd_Copyright::Instance(mServices).close(); // the close box
            },
            Qt::QueuedConnection);
        wnd_Copyright::Instance(mServices).ShowModal();
        return shown;
    }

private slots:
    void initTestCase()
    {
        mServices.mResourceFolder = FolderItem(mResources.path());
        mServices.JudgeFolders();
    }

    void cleanup()
    {
        // A failed check leaves its window behind; the next test needs a
        // fresh one.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<wnd_Copyright*>(window))
                delete window;
        }
    }

    void init()
    {
        // The "no folder" row empties the resource folder, so each test points it back at the
        // temporary one.
        mServices.mResourceFolder = FolderItem(mResources.path());
        QFile::remove(copyrightPath());
        // rmdir removes what the "folder" row made; QFile::remove above handles a file, a pipe or
        // a link.
        QDir().rmdir(copyrightPath());
    }

    void textAsStored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // Bytes above 0x7F are read as Mac OS Roman, not as UTF-8 or Latin-1.
        QTest::newRow("Mac OS Roman") << QByteArray("Directory \xA9 2024 Caf\x8E") << QStringLiteral("Directory \u00A9 2024 Caf\u00E9");
        QTest::newRow("CR line ends") << QByteArray("One\rTwo\r\rFour") << QStringLiteral("One\nTwo\n\nFour");
        QTest::newRow("LF and CR LF") << QByteArray("One\nTwo\r\nThree") << QStringLiteral("One\nTwo\nThree");
        // Blanks, tabs and empty lines at either end survive; only the line-end bytes are
        // converted.
        QTest::newRow("nothing trimmed") << QByteArray("\r  One\t \r") << QStringLiteral("\n  One\t \n");
    }

    void textAsStored()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        writeCopyright(bytes);
        wnd_Copyright& window = wnd_Copyright::Instance(mServices);
        QCOMPARE(window.EditField1()->toPlainText(), shown);
        // Deleting the window here means the next row opens a new one, which reads the newly
        // written file.
        delete &window;
    }

    void withoutAFileTheAreaIsEmpty_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("no file") << "none";
        QTest::newRow("a folder of that name") << "folder";
        QTest::newRow("a named pipe of that name") << "pipe";
        QTest::newRow("no resource folder") << "no folder";
        QTest::newRow("a link out of the directory") << "link out";
    }

    void withoutAFileTheAreaIsEmpty()
    {
        QFETCH(QString, what);
        if (what == u"folder")
            QVERIFY(QDir().mkdir(copyrightPath()));
        else if (what == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(copyrightPath()).constData(), 0600), 0);
        else if (what == u"no folder")
            mServices.mResourceFolder = FolderItem();
        // Made for every row but used only by "link out"; it lives to the end of the test, so the
        // link's target exists while the window opens.
        QTemporaryDir elsewhere;
        if (what == u"link out") {
            QFile outside(elsewhere.filePath(QStringLiteral("notes.txt")));
            QVERIFY(outside.open(QIODevice::WriteOnly));
            outside.write("Not the directory's");
            outside.close();
            // The link points outside the resource folder, so its text must not be shown.
            QVERIFY(QFile::link(outside.fileName(), copyrightPath()));
        }
        // Nothing may be recorded: a missing or unusable file is passed over without a message or
        // dialog.
        RecordingDialogs dialogs;
        QCOMPARE(textShownModally(), QString());
        QCOMPARE(dialogs.messages, QStringList());
        QCOMPARE(dialogs.dialogs, QStringList());
        QFile::remove(copyrightPath());
    }

    // A text of megabytes shows its first megabyte.
    void aHugeTextShowsItsBeginning()
    {
        // 3 << 20 is 3,145,728 bytes; only the first 1 << 20 = 1,048,576 characters are shown.
        writeCopyright(QByteArray(3 << 20, 'a'));
        wnd_Copyright& window = wnd_Copyright::Instance(mServices);
        QCOMPARE(window.EditField1()->toPlainText(), QString(1 << 20, u'a'));
        delete &window;
    }

    void eachOpeningReadsTheFileAgain()
    {
        writeCopyright("First text");
        QCOMPARE(textShownModally(), QStringLiteral("First text"));
        writeCopyright("Second text\rwith two lines");
        // The second opening shows the new text, so nothing is kept from the first reading.
        QCOMPARE(textShownModally(), QStringLiteral("Second text\nwith two lines"));
        // After both closings no modal window is left behind.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void typingChangesNothing()
    {
        writeCopyright("Stored text");
        wnd_Copyright& window = wnd_Copyright::Instance(mServices);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPlainTextEdit* area = window.EditField1();
        area->setFocus();
        QTest::keyClicks(area, QStringLiteral("typed"));
        QTest::keyClick(area, Qt::Key_Backspace);
        QTest::keyClick(area, Qt::Key_Delete);
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClick(area, Qt::Key_Tab);
        // A paste is refused as well as typing, whatever the clipboard holds.
        QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(area->toPlainText(), QStringLiteral("Stored text"));
        // Neither Return nor Tab closes the window.
        QVERIFY(window.isVisible());
        // Escape closes it, as it closes any dialog.
        QPointer<wnd_Copyright> alive(&window);
        QTest::keyClick(area, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        // Closing schedules the window's deletion; once the posted deferred deletes are sent, the
        // guarded pointer is null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
    }

    void longTextWrapsAndScrollsDown()
    {
        const QByteArray line = QByteArray("A line of the copyright text that is far wider than the window. ").repeated(4);
        // Sixty lines, each far wider than the window and ended by a CR, so the text must wrap and
        // also overflow vertically.
        writeCopyright((line + '\r').repeated(60));
        wnd_Copyright& window = wnd_Copyright::Instance(mServices);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPlainTextEdit* area = window.EditField1();
        QVERIFY(area->document()->firstBlock().layout()->lineCount() > 1);
        // Wrapping leaves no horizontal range to scroll; only the vertical bar has one.
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        delete &window;
    }
};

VT_APP_TEST_MAIN(TestCopyright)
#include "tst_copyright.moc"
