// The main window's web view with the real web engine: the detail page with
// its picture, the links of a page followed by real mouse clicks, each
// opening once, and printing to a PDF file.
#include "support/DirectoryDisc.h"
#include "support/FakeClock.h"
#include "support/RecordingDialogs.h"
#include "support/WindowTestMain.h"

#include "engine/DatabaseEngine.h"
#include "render/FileURLConverter.h"
#include "ui/main/AdjustableDataGrid.h"
#include "ui/main/HTMLViewer.h"
#include "ui/main/wnd_Main.h"

#include <QDesktopServices>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Anything the web engine would hand to the desktop by itself, past the
// program's own opener.
class DesktopCatcher : public QObject {
    Q_OBJECT

public:
    DesktopCatcher()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopCatcher() override
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }

private:
    static constexpr const char* kSchemes[] = {"mailto", "ext", "https", "http", "file", "vnc"};
};

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The result of a script run in the page.
QVariant evaluate(HTMLViewer& viewer, const QString& script)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    viewer.page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return result;
}

} // namespace

class TestWebView : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;
    QTemporaryDir mTemporary;
    std::unique_ptr<DirectoryDisc> mDisc;
    App& app = App::Get();
    FakeClock mClock;
    RecordingDialogs mDialogs;
    QStringList mCompleted; // the URLs the window was told have loaded

    // The window opened on the home page, its loads counted.
    wnd_Main& openWindow()
    {
        wnd_Main& window = wnd_Main::Instance();
        HTMLViewer& viewer = window.WebkitMBS1();
        viewer.DocumentComplete = [this, &window, next = viewer.DocumentComplete](HTMLViewer& view, const QString& url) {
            mCompleted << url;
            next(view, url);
        };
        window.Event_Open();
        window.showNormal();
        window.resize(900, 700);
        [&] { QVERIFY(waitForPages(1)); }();
        return window;
    }

    bool waitForPages(int count)
    {
        for (int tries = 0; mCompleted.size() < count && tries < 100; ++tries)
            runEventLoop(100);
        runEventLoop(200);
        return mCompleted.size() == count;
    }

    // Clicks the page where it shows its `row`-th link (each 30 pixels high).
    static void clickLink(HTMLViewer& viewer, int row)
    {
        QWidget* surface = viewer.focusProxy();
        QVERIFY(surface);
        const QPoint at(10, row * 30 + 15);
        QTest::mouseMove(surface, at);
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        runEventLoop(500);
    }

    static bool notBlank(const QImage& page)
    {
        int marked = 0;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2)
                if (qGray(page.pixel(x, y)) < 200)
                    ++marked;
        return marked > 20;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        DatabaseEngine::ThrowExceptions(false);
        mDisc = std::make_unique<DirectoryDisc>(mDir.path());
        mDialogs.temporaryFolder = FolderItem(mTemporary.path());
    }

    void init()
    {
        mDisc->InstallInto(app);
        mDialogs.messages.clear();
        mDialogs.openedUrls.clear();
        mCompleted.clear();
    }

    void cleanup()
    {
        if (wnd_Main::Exists())
            delete &wnd_Main::Instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theDetailPageShowsItsPicture()
    {
        wnd_Main& window = openWindow();
        window._ViewShowAllEntries_Action();
        QVERIFY(waitForPages(2));
        HTMLViewer& viewer = window.WebkitMBS1();
        QVERIFY(mCompleted.last().endsWith(QStringLiteral("/vt.dat")));
        // The renderer writes the picture's path with backslashes; the page
        // still finds it in the media folder.
        QCOMPARE(evaluate(viewer, QStringLiteral("document.getElementById('photo').naturalWidth")).toInt(), 24);
        QCOMPARE(evaluate(viewer, QStringLiteral("document.getElementById('town').textContent")).toString(),
                 QStringLiteral("Oslo"));
        QCOMPARE(evaluate(viewer, QStringLiteral("document.body.getAttribute('oncontextmenu')")).toString(),
                 QStringLiteral("return false"));
        QCOMPARE(mDialogs.messages, QStringList());
    }

    void eachLinkOpensOnce_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("opened");
        const FolderItem maps = mDisc->media.Child(QStringLiteral("External")).Child(QStringLiteral("e_maps.htm"));
        QTest::newRow("mail") << 0 << QStringList{"mailto:office@guild.example?subject=Directory"};
        QTest::newRow("external page") << 1 << QStringList{FileURLConverter(maps).URL};
        QTest::newRow("new window") << 2 << QStringList{"https://www.example.org/guild"};
        QTest::newRow("new window of another program") << 3 << QStringList();
    }
    void eachLinkOpensOnce()
    {
        QFETCH(int, row);
        QFETCH(QStringList, opened);
        DesktopCatcher desktop;
        wnd_Main& window = openWindow();
        clickLink(window.WebkitMBS1(), row);
        QCOMPARE(mDialogs.openedUrls, opened);
        QCOMPARE(desktop.opened, QStringList());
        // The viewer keeps its page: nothing else was loaded.
        QCOMPARE(mCompleted.size(), 1);
        QVERIFY(mCompleted.first().endsWith(QStringLiteral("/home.htm")));
        QCOMPARE(mDialogs.messages, QStringList());
    }

    void theGridPageSwitchesToAllEntries()
    {
        wnd_Main& window = openWindow();
        clickLink(window.WebkitMBS1(), 4);
        QVERIFY(waitForPages(3)); // grid.htm, then the first entry's page
        QVERIFY(mCompleted.at(1).endsWith(QStringLiteral("/grid.htm")));
        QVERIFY(window.DataGrid1().isVisibleTo(&window));
        QCOMPARE(window.DataGrid1().Rows(), 5);
        QCOMPARE(window.mCurrentRecordKey, 1);
    }

    void printsWhatTheViewerShows_data()
    {
        QTest::addColumn<bool>("detailPage");
        QTest::newRow("home page") << false;
        QTest::newRow("detail page") << true;
    }
    void printsWhatTheViewerShows()
    {
        QFETCH(bool, detailPage);
        wnd_Main& window = openWindow();
        if (detailPage) {
            window._ViewShowAllEntries_Action();
            QVERIFY(waitForPages(2));
        }
        const QString pdf = mDir.filePath(QStringLiteral("printed.pdf"));
        QFile::remove(pdf);
        mDialogs.printDialogs = 0;
        mDialogs.preparePrinter = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        QSignalSpy finished(&window.WebkitMBS1(), &HTMLViewer::PrintFinished);
        window._FilePrint_Action();
        QCOMPARE(mDialogs.printDialogs, 1);
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!window.WebkitMBS1().IsPrinting());

        QPdfDocument document;
        QCOMPARE(document.load(pdf), QPdfDocument::Error::None);
        QVERIFY(document.pageCount() >= 1);
        const QSizeF points = document.pagePointSize(0);
        QVERIFY(notBlank(document.render(0, points.toSize())));
        mDialogs.preparePrinter = nullptr;
    }

    void aDeclinedPrintDialogPrintsNothing()
    {
        wnd_Main& window = openWindow();
        mDialogs.printAnswers = {false};
        window._FilePrint_Action();
        QVERIFY(!window.WebkitMBS1().IsPrinting());
    }
};

VT_WINDOW_TEST_MAIN(TestWebView)
#include "tst_webview.moc"
