#include "ViewerPage.h"

#include "EngineCallback.h"
#include "HTMLViewer.h"
#include "RendererWatch.h"
#include "ViewerSelection.h"

#include <QChildEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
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
    // The program lets the user's clicks and keys reach the page only once
    // it has seen this mark, the page's own, in it: without it, nothing
    // above would guard the clipboard.
    window.vantorraWatching = Math.random().toString(36).slice(2) + Date.now().toString(36);

    var report = null, selected = null;
    if (typeof qt !== 'undefined' && qt.webChannelTransport) {
        var viewer = null, waiting = [];
        new QWebChannel(qt.webChannelTransport, function (channel) {
            viewer = channel.objects.viewer;
            viewer.watching();
            waiting.forEach(function (call) { call(); });
            waiting = [];
        });
        var send = function (call) {
            if (viewer)
                call();
            else
                waiting.push(call);
        };
        report = function (written, inTopFrame, inPlace) {
            send(function () { viewer.linkFollowed(written, inTopFrame, !!inPlace); });
        };
        selected = function (text) {
            send(function () { viewer.userSelected(text); });
        };
        window.vantorraLinkFollowed = report;
        window.vantorraUserSelected = selected;
    } else {
        try {
            report = window.top.vantorraLinkFollowed || null;
            selected = window.top.vantorraUserSelected || null;
        } catch (e) {}
    }

    // What a middle click pastes elsewhere is the selection the user made
    // here: by a drag, a double click, or Shift with the arrow keys (or
    // Ctrl+A). Each is judged as the user's press or key left it, before the
    // page's own handlers of the release run, and only when the selection
    // still starts where the user's gesture put it: a page's script that
    // selects something of its own on the user's click offers nothing.
    // Shift with a key moves the end of a selection the user made, or of
    // the caret the user's click put down, by the key's own step; a
    // selection a page's script made or moved, to text it hides say, is
    // not extended into an offer.
    var press = null, keyAnchor = null, userLeft = null;
    var caretAt = function (x, y) {
        var caret = document.caretRangeFromPoint(x, y);
        return caret ? {node: caret.startContainer, offset: caret.startOffset} : null;
    };
    var stateOf = function (selection) {
        return {anchorNode: selection.anchorNode, anchorOffset: selection.anchorOffset,
                focusNode: selection.focusNode, focusOffset: selection.focusOffset};
    };
    var same = function (one, other) {
        return !!one && !!other && !!one.anchorNode && one.anchorNode === other.anchorNode
            && one.anchorOffset === other.anchorOffset && one.focusNode === other.focusNode
            && one.focusOffset === other.focusOffset;
    };
    var offer = function (selection) {
        var text = selection.toString();
        if (selected && text)
            selected(text);
    };
    window.addEventListener('mousedown', function (event) {
        userLeft = null;
        press = event.isTrusted && event.button === 0
            ? {event: event, x: event.clientX, y: event.clientY, moved: false, caret: caretAt(event.clientX, event.clientY)}
            : null;
    }, true);
    window.addEventListener('mousemove', function (event) {
        if (press && event.isTrusted && Math.abs(event.clientX - press.x) + Math.abs(event.clientY - press.y) > 3)
            press.moved = true;
    }, true);
    window.addEventListener('mouseup', function (event) {
        var pressed = press;
        press = null;
        if (!event.isTrusted || !pressed || pressed.event.defaultPrevented || !pressed.caret)
            return;
        var selection = getSelection();
        if (!(pressed.moved || event.detail >= 2)) {
            // A click puts the caret where the user clicked.
            if (selection.rangeCount !== 0 && selection.isCollapsed && selection.anchorNode === pressed.caret.node
                && selection.anchorOffset === pressed.caret.offset)
                userLeft = stateOf(selection);
            return;
        }
        if (selection.rangeCount === 0 || selection.isCollapsed)
            return;
        var range = selection.getRangeAt(0);
        var fromThePress = pressed.moved && event.detail < 2
            ? selection.anchorNode === pressed.caret.node && selection.anchorOffset === pressed.caret.offset
            : range.isPointInRange(pressed.caret.node, pressed.caret.offset);
        if (fromThePress) {
            userLeft = stateOf(selection);
            offer(selection);
        }
    }, true);
    var selectsByKey = function (event) {
        return event.shiftKey && /^(Arrow|Home$|End$|Page)/.test(event.key)
            || (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a';
    };
    // The step the key takes the selection's end by, as the engine takes
    // it; none for a key whose step a script cannot take alike.
    var stepOf = function (event) {
        var byWord = event.ctrlKey || event.metaKey;
        switch (event.key) {
        case 'ArrowLeft': return ['left', byWord ? 'word' : 'character'];
        case 'ArrowRight': return ['right', byWord ? 'word' : 'character'];
        case 'ArrowUp': return ['backward', byWord ? 'paragraph' : 'line'];
        case 'ArrowDown': return ['forward', byWord ? 'paragraph' : 'line'];
        case 'Home': return ['backward', byWord ? 'documentboundary' : 'lineboundary'];
        case 'End': return ['forward', byWord ? 'documentboundary' : 'lineboundary'];
        }
        return null;
    };
    // Whether the selection is the user's after the key: the one before it
    // was, and its end is where the key's step takes it.
    var byTheKey = function (pressed, selection) {
        var step = stepOf(pressed.event);
        if (!step || !same(pressed.before, userLeft) || selection.anchorNode !== pressed.before.anchorNode
            || selection.anchorOffset !== pressed.before.anchorOffset)
            return false;
        var after = stateOf(selection), stepped = false;
        try {
            selection.setBaseAndExtent(pressed.before.anchorNode, pressed.before.anchorOffset,
                                       pressed.before.focusNode, pressed.before.focusOffset);
            selection.modify('extend', step[0], step[1]);
            stepped = selection.focusNode === after.focusNode && selection.focusOffset === after.focusOffset;
        } catch (e) {
            stepped = false;
        } finally {
            // A page's script may have taken the text away meanwhile.
            try {
                selection.setBaseAndExtent(after.anchorNode, after.anchorOffset, after.focusNode, after.focusOffset);
            } catch (e) {
                stepped = false;
            }
        }
        return stepped;
    };
    window.addEventListener('keydown', function (event) {
        var selection = getSelection();
        // A key held down repeats: each step but the last is judged here.
        if (keyAnchor && event.isTrusted && event.repeat && !keyAnchor.all && !keyAnchor.event.defaultPrevented
            && event.key === keyAnchor.event.key)
            userLeft = byTheKey(keyAnchor, selection) ? stateOf(selection) : null;
        if (!event.isTrusted || !selectsByKey(event)) {
            keyAnchor = null;
            return;
        }
        keyAnchor = {event: event, before: stateOf(selection), all: !event.shiftKey};
    }, true);
    window.addEventListener('keyup', function (event) {
        var pressed = keyAnchor;
        keyAnchor = null;
        if (!event.isTrusted || !pressed || pressed.event.defaultPrevented)
            return;
        var selection = getSelection();
        if (pressed.all) {
            userLeft = stateOf(selection);
        } else {
            userLeft = byTheKey(pressed, selection) ? stateOf(selection) : null;
            if (!userLeft)
                return;
        }
        if (!selection.isCollapsed)
            offer(selection);
    }, true);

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
// The script's name among the page's scripts.
const QString kWatcherName = QStringLiteral("link watcher");

// How often a page that came without the watcher is loaded again before it
// stays shown without the user's input.
constexpr int kWatcherRetries = 3;

// The loads let through or refused whose start or end is still to come that
// are told from one another: a page's script may ask for many at once.
constexpr qsizetype kMostRefusedKept = 16;

const char kLeaveThePage[] = "Are you sure you want to leave this page? Changes that you made may not be saved.";

QString linkWatcherSource()
{
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channel.open(QIODevice::ReadOnly);
    return QString::fromUtf8(channel.readAll()) + QString::fromUtf8(kLinkWatcher);
}

} // namespace

// What the link watcher reaches of the program: the calls below.
class ViewerPage::LinkReport final : public QObject {
    Q_OBJECT

public:
    LinkReport(ViewerPage& page, HTMLViewer& viewer) : QObject(&page), mPage(page), mViewer(viewer) {}

public slots:
    // The watcher of a page has started.
    void watching()
    {
        mPage.checkWatcher(nullptr, mPage.mLoading, false);
    }
    // The user has selected `text` in a page, by a gesture of their own.
    void userSelected(const QString& text)
    {
        CallFromEngine([&] { ViewerSelection::Instance().Offer(text); });
    }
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
    ViewerPage& mPage;
    HTMLViewer& mViewer;
};

ViewerPage::ViewerPage(QWebEngineProfile* profile, HTMLViewer& viewer)
    : QWebEnginePage(profile, &viewer), mViewer(viewer)
{
    mLinks = new QWebChannel(this);
    mLinks->registerObject(QStringLiteral("viewer"), new LinkReport(*this, viewer));
    setWebChannel(mLinks, QWebEngineScript::ApplicationWorld);
    QWebEngineScript watcher;
    watcher.setName(kWatcherName);
    watcher.setWorldId(QWebEngineScript::ApplicationWorld);
    watcher.setInjectionPoint(QWebEngineScript::DocumentCreation);
    watcher.setRunsOnSubFrames(true);
    watcher.setSourceCode(linkWatcherSource());
    scripts().insert(watcher);
    ViewerSelection::Instance();

    // A page is watched from when its watcher is seen in it: a new page, or
    // a new address of the same page, is not, until then.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // A load that the view never let through leaves the page shown as
        // it was: one it refused, and one the engine began without asking
        // it, as it does for a mail address a page's script goes to, which
        // it then drops.
        const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        const bool letThrough = started && mAccepted.removeOne(info.url());
        if (started && !letThrough && !mRefused.contains(info.url()))
            remember(mRefused, info.url());
        if (!letThrough && mRefused.contains(info.url())) {
            if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                mRefused.removeOne(info.url());
            return;
        }
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            forgetWatcher();
            ++mLoads;
            emit LoadBegun();
            mLoading = true;
            mMarkBeforeLoad = mMark;
            if (!mReloading)
                mRetries = 0;
            mReloading = false;
        } else {
            mLoading = false;
            if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus)
                checkWatcher(nullptr, false, false);
        }
    });
    connect(this, &QWebEnginePage::urlChanged, this, [this] {
        forgetWatcher();
        checkWatcher(nullptr, mLoading, false);
    });

    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        CallFromEngine([&] { mViewer.newWindowRequested(request); });
    });

    // Nothing a page asks for by itself is granted, and nothing asks the
    // user: the screen is not shared, the view does not fill the screen, and
    // a permission is refused at once.
    settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    // Nor is the clipboard, to the page's script: its clipboard calls are
    // refused, as its copy commands are by the watcher.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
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

void ViewerPage::WhenWatched(std::function<void()> then)
{
    checkWatcher(std::move(then), false, true);
}

void ViewerPage::forgetWatcher()
{
    mWatched = false;
    ++mShown;
}

void ViewerPage::checkWatcher(std::function<void()> then, bool newPageOnly, bool recover)
{
    runJavaScript(QStringLiteral("String(window.vantorraWatching || '')"), QWebEngineScript::ApplicationWorld,
                  [this, life = std::weak_ptr<int>(mLife), loads = mLoads, shown = mShown, then = std::move(then),
                   newPageOnly, recover](const QVariant& answer) mutable {
        if (life.expired())
            return; // the view is being closed
        // Another page, or another address of the page, is shown meanwhile:
        // asked again of it, without loading it again, which is for the
        // page that has just loaded only.
        if (shown != mShown) {
            if (then)
                checkWatcher(std::move(then), loads == mLoads ? newPageOnly : mLoading, recover && loads == mLoads);
            return;
        }
        CallFromEngine([&] {
            // While a page loads, the one it replaces may still answer.
            const QString mark = answer.toString();
            if (mark.isEmpty() || (newPageOnly && mark == mMarkBeforeLoad)) {
                if (recover && mRetries < kWatcherRetries)
                    showAgainWithWatcher();
                return;
            }
            mWatched = true;
            mMark = mark;
            emit WatcherSeen();
            if (then)
                then();
        });
    });
}

void ViewerPage::showAgainWithWatcher()
{
    // The engine has not handed the page's new process the program's
    // scripts, as it may fail to once a process of the page's has ended.
    // Handed them again, the page loads again with its watcher.
    ++mRetries;
    QWebEngineScript watcher = scripts().find(kWatcherName).value(0);
    scripts().remove(watcher);
    scripts().insert(watcher);
    mReloading = true;
    triggerAction(Reload);
}

bool ViewerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // The page shown again with its watcher: the view has let it load once.
    bool accepted = mReloading && isMainFrame && type == NavigationTypeReload;
    if (!accepted)
        CallFromEngine([&] { accepted = mViewer.navigationRequested(url, type, isMainFrame); });
    if (isMainFrame)
        remember(accepted ? mAccepted : mRefused, url);
    return accepted;
}

void ViewerPage::remember(QList<QUrl>& loads, const QUrl& url)
{
    if (loads.size() == kMostRefusedKept)
        loads.removeFirst();
    loads << url;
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
