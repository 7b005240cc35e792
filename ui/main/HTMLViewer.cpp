#include "HTMLViewer.h"

#include "EngineCallback.h"
#include "HTMLViewerAnswers.h"
#include "LocalFileGate.h"
#include "PageFileScheme.h"
#include "ViewerPage.h"
#include "WebPolicyDelegate.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <optional>

namespace {

const QByteArray kExternalScheme = "ext";

// "ext:" links name pages of the directory; the web engine only reports
// navigations to a scheme it knows of, so the scheme is known, and any
// request that still reaches it is refused.
class RefusingSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        CallFromEngine([job] { job->fail(QWebEngineUrlRequestJob::RequestDenied); });
    }
};

const char kChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
// The engine's switches as the user set them, if at all.
std::optional<QByteArray> gUserChromiumFlags;

// The engine's switches as the program runs it, added to the user's own:
// shared workers turned off, with the features the user may have turned off
// already; and the engine's own log kept to its fatal errors, unless the user
// asks for more. That log reports the engine's inner workings (a message
// between its processes refused, a cache it could not make) on the
// terminal, nothing a user of the program can act on.
QByteArray engineSwitches(const QByteArray& flags)
{
    static const QByteArray disabled = "--disable-blink-features=";
    QList<QByteArray> switches = flags.split(' ');
    switches.removeAll(QByteArray());
    bool sharedWorkersOff = false, logChosen = false;
    for (QByteArray& each : switches) {
        if (each.startsWith(disabled) && !sharedWorkersOff) {
            if (!each.mid(disabled.size()).split(',').contains("SharedWorker"))
                each += ",SharedWorker";
            sharedWorkersOff = true;
        }
        logChosen = logChosen || each.startsWith("--log-level") || each.startsWith("--enable-logging")
                    || each.startsWith("--v=") || each.startsWith("--vmodule");
    }
    if (!sharedWorkersOff)
        switches << disabled + "SharedWorker";
    if (!logChosen)
        switches << "--log-level=3";
    return switches.join(' ');
}

// One profile for every view of the run: it keeps nothing on disk, and the
// engine's processes serve all views alike; with it the handler that serves
// the views' page files, and the views themselves. Every view shows the same
// directory, so the directory's folders are those its views' policies name,
// together: the engine's gate and the page files' handler are asked without
// knowing which view asked.
struct SharedEngine {
    QWebEngineProfile* profile = nullptr;
    PageFileScheme* pageFiles = nullptr;
    QList<const HTMLViewer*> views;
};

SharedEngine& sharedEngine()
{
    static SharedEngine engine = [] {
        SharedEngine made;
        made.profile = new QWebEngineProfile(QCoreApplication::instance());
        // The engine has started with the switches set for it.
        if (gUserChromiumFlags)
            qputenv(kChromiumFlags, *gUserChromiumFlags);
        else
            qunsetenv(kChromiumFlags);
        const auto directoryFolders = [] {
            JudgedFolders folders;
            for (const HTMLViewer* view : std::as_const(sharedEngine().views))
                folders.Include(view->DirectoryFolders());
            return folders;
        };
        made.profile->setUrlRequestInterceptor(new LocalFileGate(directoryFolders, made.profile));
        made.profile->installUrlSchemeHandler(kExternalScheme, new RefusingSchemeHandler(made.profile));
        made.pageFiles = new PageFileScheme(directoryFolders, made.profile);
        made.profile->installUrlSchemeHandler(PageFileScheme::kName, made.pageFiles);
        // A page's script opens a window only while the user's click lasts.
        made.profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        return made;
    }();
    return engine;
}

// How long after the user's click or key press in the view a navigation
// still counts as the user's: the page's script may take a moment to act
// on it, and a script acting by itself on a timer does not count.
constexpr qint64 kUserNavigationMs = 1000;

// The most clicks and key presses held for a page until its watcher is seen,
// each press and release counted.
constexpr std::size_t kMostHeldInput = 64;

// What the view loads in place: web pages, local files and its own pages.
bool loadsInPlace(const QUrl& url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                     QStringLiteral("data"), QStringLiteral("about"), QStringLiteral("blob"),
                                     QString::fromLatin1(PageFileScheme::kName)};
    return schemes.contains(url.scheme().toLower());
}

// A URL as the view reports it: a file served through the page scheme by its
// "file:" URL.
QString reported(const QUrl& url)
{
    const QString path = PageFileScheme::PathOf(url);
    return path.isEmpty() ? url.toString() : QUrl::fromLocalFile(path).toString();
}

// Pages of these extensions are read by the engine as HTML by themselves.
bool isHtmlFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

} // namespace

void HTMLViewer::PrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine reports its settings, and that it runs without its sandbox,
    // on every start: nothing a user needs on the terminal. Its warnings, and
    // the user's own QT_LOGGING_RULES, still come through.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\ndefault.info=false"));
    if (QWebEngineUrlScheme::schemeByName(kExternalScheme).name().isEmpty()) {
        QWebEngineUrlScheme external(kExternalScheme);
        // "ext://maps" stays as written: the name follows the two slashes.
        external.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(external);
    }
    PageFileScheme::Register();
    // The engine reports no request of a shared worker to the program's gate,
    // so such a worker could read any file. The directory's pages need none:
    // the engine offers pages no shared worker at all. The engine reads its
    // switches once, when it starts; the programs the desktop starts for the
    // user's links get the user's own switches back.
    gUserChromiumFlags = qEnvironmentVariableIsSet(kChromiumFlags) ? std::optional(qgetenv(kChromiumFlags)) : std::nullopt;
    qputenv(kChromiumFlags, engineSwitches(gUserChromiumFlags.value_or(QByteArray())));
}

HTMLViewer::HTMLViewer(QWidget* parent)
    : QWebEngineView(parent)
{
    sharedEngine().views << this;
    // The user's input reaches the page through the view's inner widgets,
    // which the engine replaces as it likes.
    QCoreApplication::instance()->installEventFilter(this);
    auto* viewerPage = new ViewerPage(sharedEngine().profile, *this);
    setPage(viewerPage);
    connect(viewerPage, &ViewerPage::WatcherSeen, this, [this] {
        for (auto held = std::exchange(mHeldInput, {}); auto& [target, event] : held)
            if (target)
                QCoreApplication::sendEvent(target, event.get());
    });
    connect(viewerPage, &ViewerPage::LoadBegun, this, [this] { mHeldInput.clear(); });
    setContextMenuPolicy(Qt::NoContextMenu);

    connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        CallFromEngine([&] {
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                // A page counts as loaded once its watcher is in it.
                static_cast<ViewerPage*>(page())->WhenWatched(
                    [this, url = reported(info.url())] { emit DocumentComplete(*this, url); });
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                // Refused navigations end as stopped loads and say nothing.
                if (mDelegate)
                    mDelegate->Event_unableToImplementPolicyWithError(info.errorString());
                break;
            default:
                break;
            }
        });
    });
    connect(this, &QWebEngineView::printFinished, this, [this](bool done) { CallFromEngine([&] { printed(done); }); });
    connect(page(), &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString&, bool done) { CallFromEngine([&] { printed(done); }); });
}

bool HTMLViewer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && (widget == this || isAncestorOf(widget))) {
            // A page without its watcher gets none of the user's input: the
            // user's click would let its script copy, or open a window. The
            // input waits until the watcher is seen in the page, and is
            // dropped when another page begins to load.
            if (!static_cast<ViewerPage*>(page())->Watched()) {
                if (mHeldInput.size() < kMostHeldInput)
                    mHeldInput.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
                return true;
            }
            const auto type = event->type();
            if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::TouchBegin)
                mSinceUserInput.start();
        }
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

HTMLViewer::~HTMLViewer()
{
    sharedEngine().views.removeOne(this);
}

void HTMLViewer::InstallWebPolicyDelegate(WebPolicyDelegate* delegate)
{
    mDelegate = delegate;
}

void HTMLViewer::SetAnswers(HTMLViewerAnswers* answers)
{
    mAnswers = answers;
}

bool HTMLViewer::navigationRequested(const QUrl& url, int type, bool mainFrame)
{
    const QString address = reported(url);
    if (mDelegate) {
        WebNavigationAction action;
        action.request = url;
        action.NavigationType = type;
        action.mainFrame = mainFrame;
        action.OriginalURL = address;
        if (mDelegate->Event_decidePolicyForNavigationAction(action))
            return false;
    }
    if (!loadsInPlace(url))
        return false;
    if (mAnswers && mAnswers->CancelLoad(*this, address))
        return false;
    if (mainFrame) {
        // The link watcher tells which page the user's click asked for; the
        // moment after a press stands for what a page's script did on it.
        mLoadAskedByUser = (!mClickedLink.isEmpty() && url == mClickedLink)
                           || (mSinceUserInput.isValid() && mSinceUserInput.elapsed() < kUserNavigationMs);
        mClickedLink.clear();
        mLoadBegun = url;
        // The page committed last; a page still pending is not shown yet.
        const QUrl shown = page()->history()->currentItem().url();
        mLoadReplacedPage = shown.isEmpty() ? QString() : reported(shown);
        emit DocumentBegin(*this, address);
    }
    return true;
}

void HTMLViewer::linkClicked(const QUrl& url)
{
    // The page began loading before the report came in.
    if (url == mLoadBegun)
        mLoadAskedByUser = true;
    else
        mClickedLink = url;
}

void HTMLViewer::linkFollowed(const QString& written, bool inTopFrame)
{
    // The engine never sees these links: mail and "ext:" links are not loaded
    // in place, so only the delegate acts on them.
    if (!mDelegate)
        return;
    WebNavigationAction action;
    action.request = QUrl(written);
    action.NavigationType = QWebEnginePage::NavigationTypeLinkClicked;
    action.mainFrame = inTopFrame;
    action.OriginalURL = written;
    action.byUser = true;
    mDelegate->Event_decidePolicyForNavigationAction(action);
}

void HTMLViewer::newWindowRequested(QWebEngineNewWindowRequest& request)
{
    const QUrl url = request.requestedUrl();
    if (mDelegate) {
        WebNavigationAction action;
        action.request = url;
        action.OriginalURL = reported(url);
        action.byUser = request.isUserInitiated();
        if (mDelegate->Event_decidePolicyForNewWindowAction(action))
            return;
    }
    if (HTMLViewer* other = mAnswers ? mAnswers->NewWindow(*this) : nullptr)
        other->load(url);
}

JudgedFolders HTMLViewer::DirectoryFolders() const
{
    return mDelegate ? mDelegate->PageFolders() : JudgedFolders();
}

void HTMLViewer::LoadPage(const FolderItem& file)
{
    const QString path = file.NativePath();
    if (isHtmlFile(path)) {
        load(QUrl::fromLocalFile(path));
        return;
    }
    // Any other file is served as HTML through the program's own scheme,
    // which the engine reads like the file's own place on disk.
    sharedEngine().pageFiles->ServeAsPage(path);
    load(PageFileScheme::UrlOf(path));
}

void HTMLViewer::Print(bool showDialog)
{
    if (mPrinter)
        return; // the page already being printed goes first
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (showDialog && !platform::Dialogs::instance().PrintDialog(*printer))
        return;
    mPrinter = std::move(printer);
    if (mPrinter->outputFormat() == QPrinter::PdfFormat && !mPrinter->outputFileName().isEmpty())
        page()->printToPdf(mPrinter->outputFileName(), mPrinter->pageLayout(), mPrinter->pageRanges());
    else
        print(mPrinter.get());
}

void HTMLViewer::printed(bool done)
{
    // The engine is done with the printer only after it has reported.
    QTimer::singleShot(0, this, [this, done] {
        mPrinter.reset();
        emit PrintFinished(done);
    });
}
