#include "HTMLViewer.h"

#include "WebPolicyDelegate.h"
#include "platform/Dialogs.h"
#include "platform/TextEncoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

const QByteArray kExternalScheme = "ext";

// "ext:" links name pages of the directory; the web engine only reports
// navigations to a scheme it knows of, so the scheme is known, and any
// request that still reaches it is refused.
class RefusingSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// One profile for every view of the run: it keeps nothing on disk, and the
// engine's processes serve all views alike.
QWebEngineProfile* sharedProfile()
{
    static QWebEngineProfile* profile = [] {
        auto* made = new QWebEngineProfile(QCoreApplication::instance());
        made->installUrlSchemeHandler(kExternalScheme, new RefusingSchemeHandler(made));
        return made;
    }();
    return profile;
}

// What the view loads in place: web pages, local files and its own pages.
bool loadsInPlace(const QUrl& url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                     QStringLiteral("data"), QStringLiteral("about"), QStringLiteral("blob")};
    return schemes.contains(url.scheme().toLower());
}

// Pages of these extensions are read by the engine as HTML by themselves.
bool isHtmlFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

} // namespace

// The page of the view: hands every navigation and new-window request to
// the view before the engine acts on it.
class ViewerPage final : public QWebEnginePage {
public:
    ViewerPage(QWebEngineProfile* profile, HTMLViewer& viewer) : QWebEnginePage(profile, &viewer), mViewer(viewer)
    {
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest& request) { mViewer.newWindowRequested(request.requestedUrl()); });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return mViewer.navigationRequested(url, int(type), isMainFrame);
    }

private:
    HTMLViewer& mViewer;
};

void HTMLViewer::PrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (QWebEngineUrlScheme::schemeByName(kExternalScheme).name().isEmpty()) {
        QWebEngineUrlScheme external(kExternalScheme);
        // "ext://maps" stays as written: the name follows the two slashes.
        external.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(external);
    }
}

HTMLViewer::HTMLViewer(QWidget* parent)
    : QWebEngineView(parent)
{
    setPage(new ViewerPage(sharedProfile(), *this));
    setContextMenuPolicy(Qt::NoContextMenu);

    connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (DocumentComplete)
                DocumentComplete(*this, info.url().toString());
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
    connect(this, &QWebEngineView::printFinished, this, [this](bool printed) {
        // The engine is done with the printer only after this signal.
        QTimer::singleShot(0, this, [this, printed] {
            mPrinter.reset();
            emit PrintFinished(printed);
        });
    });
}

HTMLViewer::~HTMLViewer() = default;

void HTMLViewer::InstallWebPolicyDelegate(WebPolicyDelegate* delegate)
{
    mDelegate = delegate;
}

bool HTMLViewer::navigationRequested(const QUrl& url, int type, bool mainFrame)
{
    // A page put in by LoadPage travels as data; its owner knows it by its file.
    const bool own = url.scheme() == QLatin1String("data") && !mOwnLoad.isEmpty() && mainFrame;
    const QString reported = own ? mOwnLoad : url.toString();
    if (own)
        mOwnLoad.clear();

    if (mDelegate && !own) {
        WebNavigationAction action;
        action.request = url;
        action.NavigationType = type;
        action.mainFrame = mainFrame;
        action.OriginalURL = reported;
        if (mDelegate->Event_decidePolicyForNavigationAction(action))
            return false;
    }
    if (!loadsInPlace(url))
        return false;
    if (CancelLoad && CancelLoad(*this, reported))
        return false;
    if (mainFrame && DocumentBegin)
        DocumentBegin(*this, reported);
    return true;
}

void HTMLViewer::newWindowRequested(const QUrl& url)
{
    if (mDelegate) {
        WebNavigationAction action;
        action.request = url;
        action.OriginalURL = url.toString();
        if (mDelegate->Event_decidePolicyForNewWindowAction(action))
            return;
    }
    if (HTMLViewer* other = NewWindow ? NewWindow(*this) : nullptr)
        other->load(url);
}

void HTMLViewer::LoadPage(const FolderItem& file)
{
    const QString path = file.NativePath();
    const QUrl url = QUrl::fromLocalFile(path);
    QFile bytes(path);
    if (isHtmlFile(path) || !bytes.open(QIODevice::ReadOnly)) {
        load(url);
        return;
    }
    // Any other file is given to the engine as HTML, with the file itself
    // as the place its links and pictures are found from. Text that is
    // valid UTF-8 is read as such whatever the page says of itself.
    const QByteArray content = bytes.readAll();
    const QString type = platform::DecodeStrictUtf8(content) ? QStringLiteral("text/html;charset=UTF-8")
                                                             : QStringLiteral("text/html");
    mOwnLoad = url.toString();
    page()->setContent(content, type, url);
}

void HTMLViewer::Print(bool showDialog)
{
    if (mPrinter)
        return; // the page already being printed goes first
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (showDialog && !platform::Dialogs::instance().PrintDialog(*printer))
        return;
    mPrinter = std::move(printer);
    print(mPrinter.get());
}
