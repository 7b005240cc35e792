#include "PageFileScheme.h"

#include "EngineCallback.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderItem.h"
#include "platform/TextEncoding.h"
#include "ui/links/LinkPolicy.h"

#include <QBuffer>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

const QString kHost = QStringLiteral("page");

} // namespace

const QByteArray PageFileScheme::kName = "vtpage";

PageFileScheme::PageFileScheme(Folders directoryFolders, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), mDirectoryFolders(std::move(directoryFolders))
{
}

void PageFileScheme::Register()
{
    if (!QWebEngineUrlScheme::schemeByName(kName).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(kName);
    // A host makes the engine read the URLs as it reads file and web URLs:
    // "\" is a "/", and ".." steps up.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local like a file: no web page may reach it; its pages may load files
    // and link to them, as a page read from a file may.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl PageFileScheme::UrlOf(const QString& path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kName));
    url.setHost(kHost);
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

QString PageFileScheme::PathOf(const QUrl& url)
{
    if (url.scheme() != QLatin1String(kName) || url.host() != kHost)
        return {};
    return LinkPolicy::ExactPath(url);
}

void PageFileScheme::ServeAsPage(const QString& path)
{
    mPages.insert(path);
}

void PageFileScheme::requestStarted(QWebEngineUrlRequestJob* job)
{
    const bool answered = CallFromEngine([&] {
        const QString path = PathOf(job->requestUrl());
        const bool asPage = mPages.contains(path);
        // Only a regular file: a pipe or a device could keep the read waiting.
        // The file is judged as it was opened: a link put under its name
        // after a check would lead elsewhere.
        auto* file = new QFile(job);
        if (path.isEmpty()
            || !(asPage ? platform::OpenRegularFile(path, *file) : mDirectoryFolders().OpenInside(path, *file))) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        if (!asPage) {
            const QMimeDatabase types;
            job->reply(types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8(), file);
            return;
        }
        // A page that is valid UTF-8 is read as such whatever it says of
        // itself: the page file is written in UTF-8.
        auto* page = new QBuffer(job);
        page->setData(file->readAll());
        page->open(QIODevice::ReadOnly);
        job->reply(platform::DecodeStrictUtf8(page->data()) ? "text/html;charset=UTF-8" : "text/html", page);
    });
    if (!answered)
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
}
