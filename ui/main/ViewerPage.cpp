#include "ViewerPage.h"

#include "EngineCallback.h"
#include "HTMLViewer.h"
#include "RendererWatch.h"

#include <QChildEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Watches the user's clicks on links to mail addresses and external pages
// ("mailto:" and "ext:") and reports each link's URL as the page wrote it:
// the engine would report such a URL only after reading it as a web address,
// which loses the capitals of an external page's name and refuses a blank in
// it. The script runs in a world of its own, which the page's script can
// neither see nor reach, and only a click or key press of the user's own (a
// trusted event) counts; the engine itself then does nothing with the link.
// It runs in every frame; the engine connects only the top frame's world to
// the program, and a frame of the same origin reports through that one. The
// top frame's other links the user follows are reported too, resolved, and
// the engine loads them: the program then knows which page the user's own
// click asked for.
const char kLinkWatcher[] = R"(
(function () {
    'use strict';
    // The page's text is the entry, deciphered. It reaches the clipboard,
    // which outlives the program, only by the user's own Ctrl+C (or Ctrl+X,
    // Ctrl+Insert): a page's script that copies, on a click say, copies
    // nothing.
    var userCopies = false;
    window.addEventListener('keydown', function (event) {
        if (!event.isTrusted || !(event.ctrlKey || event.metaKey))
            return;
        var key = event.key.toLowerCase();
        if (key === 'c' || key === 'x' || key === 'insert') {
            userCopies = true;
            setTimeout(function () { userCopies = false; }, 0);
        }
    }, true);
    ['copy', 'cut'].forEach(function (kind) {
        window.addEventListener(kind, function (event) {
            if (userCopies)
                return;
            event.preventDefault();
            event.stopImmediatePropagation();
        }, true);
    });
    var report = null;
    if (typeof qt !== 'undefined' && qt.webChannelTransport) {
        var viewer = null, waiting = [];
        new QWebChannel(qt.webChannelTransport, function (channel) {
            viewer = channel.objects.viewer;
            waiting.forEach(function (link) { viewer.linkFollowed(link[0], link[1], link[2]); });
            waiting = [];
        });
        report = function (written, inTopFrame, inPlace) {
            if (viewer)
                viewer.linkFollowed(written, inTopFrame, !!inPlace);
            else
                waiting.push([written, inTopFrame, !!inPlace]);
        };
        window.vantorraLinkFollowed = report;
    } else {
        try { report = window.top.vantorraLinkFollowed || null; } catch (e) {}
    }
    if (!report)
        return;
    window.addEventListener('click', function (event) {
        if (!event.isTrusted || !(event.target instanceof Element))
            return;
        var link = event.target.closest('a[href], area[href]');
        if (!link)
            return;
        // Trimmed as a web address is read: blanks and controls at the ends,
        // tabs and line breaks anywhere.
        var written = link.getAttribute('href')
            .replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '').replace(/[\t\n\r]/g, '');
        if (!/^(mailto|ext):/i.test(written)) {
            // The page loads this link in place: the program learns that the
            // user asked for it, however long the engine then takes.
            if (window === window.top && typeof link.href === 'string')
                report(link.href, true, true);
            return;
        }
        event.preventDefault();
        report(written, window === window.top);
    }, true);
})();
)";

// The engine's own question, in its own words, whether the user may leave a
// page that asks to be kept.
const char kLeaveThePage[] = "Are you sure you want to leave this page? Changes that you made may not be saved.";

QString linkWatcherSource()
{
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channel.open(QIODevice::ReadOnly);
    return QString::fromUtf8(channel.readAll()) + QString::fromUtf8(kLinkWatcher);
}

} // namespace

// What the link watcher reaches of the program: the one call below.
class ViewerPage::LinkReport final : public QObject {
    Q_OBJECT

public:
    LinkReport(HTMLViewer& viewer, QObject* parent) : QObject(parent), mViewer(viewer) {}

public slots:
    // A link the page loads in place comes as the page resolved it.
    void linkFollowed(const QString& written, bool inTopFrame, bool inPlace)
    {
        CallFromEngine([&] {
            if (inPlace)
                mViewer.linkClicked(QUrl(written));
            else
                mViewer.linkFollowed(written, inTopFrame);
        });
    }

private:
    HTMLViewer& mViewer;
};

ViewerPage::ViewerPage(QWebEngineProfile* profile, HTMLViewer& viewer)
    : QWebEnginePage(profile, &viewer), mViewer(viewer)
{
    mLinks = new QWebChannel(this);
    mLinks->registerObject(QStringLiteral("viewer"), new LinkReport(viewer, mLinks));
    setWebChannel(mLinks, QWebEngineScript::ApplicationWorld);
    QWebEngineScript watcher;
    watcher.setName(QStringLiteral("link watcher"));
    watcher.setWorldId(QWebEngineScript::ApplicationWorld);
    watcher.setInjectionPoint(QWebEngineScript::DocumentCreation);
    watcher.setRunsOnSubFrames(true);
    watcher.setSourceCode(linkWatcherSource());
    scripts().insert(watcher);

    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        CallFromEngine([&] { mViewer.newWindowRequested(request); });
    });

    // Nothing a page asks for by itself is granted, and nothing asks the
    // user: the screen is not shared, the view does not fill the screen, and
    // a permission is refused at once.
    settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    connect(this, &QWebEnginePage::fullScreenRequested, this, [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });

    // The view itself offers a colour field's chooser, as a window that holds
    // the main window until it is answered: it is answered at once.
    viewer.installEventFilter(this);

    // The view hears of the page's end once the engine is done reporting it.
    mWatch = new RendererWatch(*this);
    connect(mWatch, &RendererWatch::Ended, this, [this](RendererWatch::End why) {
        emit mViewer.PageStopped(mViewer, why, mWatch->Bound());
    }, Qt::QueuedConnection);
}

qint64 ViewerPage::MemoryBound() const
{
    return mWatch->Bound();
}

void ViewerPage::SetMemoryBound(qint64 bytes)
{
    mWatch->SetBound(bytes);
}

bool ViewerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    bool accepted = false;
    CallFromEngine([&] { accepted = mViewer.navigationRequested(url, type, isMainFrame); });
    return accepted;
}

void ViewerPage::javaScriptAlert(const QUrl&, const QString&)
{
}

bool ViewerPage::javaScriptConfirm(const QUrl&, const QString& message)
{
    // A page that asks to be kept is left: the engine asks this through the
    // same question, in its own words.
    return message == QCoreApplication::translate("QWebEnginePage", kLeaveThePage);
}

bool ViewerPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*)
{
    return false;
}

QStringList ViewerPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&)
{
    return {};
}

void ViewerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&)
{
    // What a page's script writes to its console stays there: it may be the
    // entry's deciphered text, and the program's own output is kept in a
    // desktop session's log, which outlives the run.
}

bool ViewerPage::eventFilter(QObject* watched, QEvent* event)
{
    // The chooser is still being made when the view hears of it, and is
    // shown before the event loop comes round again.
    if (watched == &mViewer && event->type() == QEvent::ChildAdded) {
        QMetaObject::invokeMethod(this, [child = QPointer(static_cast<QChildEvent*>(event)->child())] {
            if (auto* chooser = qobject_cast<QColorDialog*>(child.data()))
                chooser->reject();
        }, Qt::QueuedConnection);
    }
    return QWebEnginePage::eventFilter(watched, event);
}

#include "ViewerPage.moc"
