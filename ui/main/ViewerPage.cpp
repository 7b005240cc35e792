#include "ViewerPage.h"

#include "EngineCallback.h"
#include "HTMLViewer.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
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
// the program, and a frame of the same origin reports through that one.
const char kLinkWatcher[] = R"(
(function () {
    'use strict';
    var report = null;
    if (typeof qt !== 'undefined' && qt.webChannelTransport) {
        var viewer = null, waiting = [];
        new QWebChannel(qt.webChannelTransport, function (channel) {
            viewer = channel.objects.viewer;
            waiting.forEach(function (link) { viewer.linkFollowed(link[0], link[1]); });
            waiting = [];
        });
        report = function (written, inTopFrame) {
            if (viewer)
                viewer.linkFollowed(written, inTopFrame);
            else
                waiting.push([written, inTopFrame]);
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
        if (!/^(mailto|ext):/i.test(written))
            return;
        event.preventDefault();
        report(written, window === window.top);
    }, true);
})();
)";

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
    void linkFollowed(const QString& written, bool inTopFrame)
    {
        CallFromEngine([&] { mViewer.linkFollowed(written, inTopFrame); });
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
}

bool ViewerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    bool accepted = false;
    CallFromEngine([&] { accepted = mViewer.navigationRequested(url, type, isMainFrame); });
    return accepted;
}

#include "ViewerPage.moc"
