// The pages of the web view: an entry's detail page, the home page, the
// window title, the user guide, and the handlers of the view's own events.
#include "wnd_Main.h"

#include "AdjustableDataGrid.h"
#include "HTMLViewer.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeException.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "ui/links/LinkPolicy.h"
#include "render/RenderHTML.h"
#include "services/WindowServices.h"

#include <QLabel>
#include <QUrl>

namespace {

// Keeps the web view from showing its context menu over a detail page.
const QString kNoContextMenu = QStringLiteral(" oncontextmenu=\"return false\"");

} // namespace

QString wnd_Main::GetWindowTitle()
{
    QString title = QStringLiteral("Vantorra");
    const std::shared_ptr<VDatabase> database = mServices.Database();
    if (!database)
        return title;
    const VCursorPtr cursor
        = database->SqlSelect(QStringLiteral("SELECT [Value] FROM [Application] WHERE [Key] = 'AppTitle'"), 1, 2, 1);
    if (IsDatabaseError())
        return QStringLiteral("Vantorra");
    if (cursor && cursor->FirstRecord())
        if (const VField* value = cursor->Field(QStringLiteral("Value")))
            title = platform::ShownText(value->GetLeading(platform::kShownCharacters + 1));
    return title;
}

QString wnd_Main::GetDetailHTML(qint32 key)
{
    const QString page = mRenderHTML->BuildDetails(QString(), key, QString(), QString());
    // The window keeps the page's sections for printing.
    PrintString = mRenderHTML->PrintString();
    const qsizetype body = page.indexOf(QStringLiteral("<BODY"), 0, Qt::CaseInsensitive);
    if (body < 0)
        return page;
    // One copy of a page that may run to millions of characters.
    QString shown;
    shown.reserve(page.size() + kNoContextMenu.size());
    shown.append(QStringView(page).left(body + 5)).append(kNoContextMenu).append(QStringView(page).mid(body + 5));
    return shown;
}

void wnd_Main::ShowDetailPage(qint32 key)
{
    if (key <= 0)
        return;
    mCurrentHTML = GetDetailHTML(key);
    try {
        // Other users may rename and plant entries in the temporary folder:
        // the page goes into a folder made for this run alone, which the
        // viewer then reads through the folder as it was made.
        mPageFolder.Make(platform::Dialogs::instance().TemporaryFolder());
        mPageFile = mPageFolder.Write(QStringLiteral("vt.dat"), platform::Encode(mCurrentHTML, platform::Encoding::UTF8));
    } catch (const IOException& failure) {
        // The page shown before stays; the user learns why this one is not.
        ReportError(QStringLiteral("Unable to show the entry's details: its page could not be written.")
                    + platform::EndOfLine() + failure.Message());
        return;
    }
    WebkitMBS1().LoadPage(mPageFile);
    lbl_Footnotes().SetWholeText(platform::ShownText(mServices.Footnotes()));
    lbl_NoOfRecords().setVisible(true);
}

void wnd_Main::ShowHomePage()
{
    lbl_Footnotes().SetWholeText(QString());
    lbl_NoOfRecords().setVisible(false);
    // The home page shows only from the folders judged when the directory
    // was opened: a media folder swapped for a link since leads nowhere new.
    const FolderItem home = mServices.MediaFolder().Child(QStringLiteral("home.htm"));
    if (home.Exists() && mServices.DirectoryFolders().Holds(home)) {
        WebkitMBS1().LoadPage(home);
        mHomeMayForward = true;
    } else {
        ReportError(QStringLiteral("Unable to load home page"));
    }
}

void wnd_Main::ShowHelp()
{
    const FolderItem guide
        = mServices.ResourceFolder().Child(QStringLiteral("Help")).Child(QStringLiteral("Vantorra_User_Guide.htm"));
    // The guide is a file of the disc like any a page links to: the system
    // gets it only as a document of the directory's folders, never a program
    // named as the guide nor a folder that leads out of the disc.
    if (LinkPolicy::IsDirectoryDocument(guide.NativePath(), mServices.DirectoryFolders()))
        platform::Dialogs::instance().Launch(guide);
    else
        platform::Dialogs::instance().MsgBox(QStringLiteral("Unable to find Help file"));
}

void wnd_Main::WebkitMBS1_DocumentBegin(HTMLViewer& viewer, const QString& URL)
{
    // The view begins to load only what it shows in place: an "ext:" link
    // never begins loading, its page went to the system, after the document
    // check, when the user followed the link. Once the user has asked for
    // another page than the home page, or picked an entry, the home page may
    // be shown again for a stopped page; a home page that forwards by itself
    // to a page that is stopped would otherwise be shown again and again.
    if ((viewer.LoadAskedByUser() || DataGrid1().isVisibleTo(this))
        && URL != QUrl::fromLocalFile(mServices.MediaFolder().Child(QStringLiteral("home.htm")).NativePath()).toString())
        mHomeAfterStop = false;
}

void wnd_Main::WebkitMBS1_PageStopped(HTMLViewer&, RendererWatch::End why, qint64 memoryBound)
{
    QString message;
    switch (why) {
    case RendererWatch::End::OutOfMemory:
        message = QStringLiteral("The page was stopped: it used more memory than a page may use (%1 MB).")
                      .arg(memoryBound >> 20);
        break;
    case RendererWatch::End::Killed:
        message = QStringLiteral("The page was stopped: the process that showed it was ended from outside the program.");
        break;
    case RendererWatch::End::Crashed:
        message = QStringLiteral("The page was stopped: the process that showed it crashed.");
        break;
    }
    // An entry's page that failed leaves the result and the entry picked as
    // they are, and the view empty until the user picks an entry again.
    // Otherwise the window never stays blank for a page that failed; but a
    // home page that fails each time it is shown is shown again only once.
    if (DataGrid1().isVisibleTo(this)) {
        WebkitMBS1().load(QUrl(QStringLiteral("about:blank")));
    } else if (mHomeAfterStop) {
        message += platform::EndOfLine() + QStringLiteral("The home page was stopped as well; it is not shown again.");
    } else {
        mHomeAfterStop = true;
        ShowHomePage();
        HideGrid();
    }
    ReportError(message);
}

void wnd_Main::WebkitMBS1_DocumentComplete(HTMLViewer& viewer, const QString& URL)
{
    if (!LinkPolicy::ShowsAllEntries(URL))
        return;
    // The user's own click or key switches. A home page may forward to the
    // grid page by itself (a refresh, its script on load), through other
    // pages of the media folder too, once each time it is shown; but an
    // entry's page whose script loads the grid page, or a grid page that
    // loads itself again and again, would throw away every search and keep
    // the user from picking an entry.
    const bool forwarded = mHomeMayForward && !DataGrid1().isVisibleTo(this)
                           && QUrl::fromLocalFile(mServices.MediaFolder().NativePath())
                                  .isParentOf(QUrl(viewer.LoadReplacedPage()));
    if (!viewer.LoadAskedByUser() && !forwarded)
        return;
    mHomeMayForward = false;
    ShowAllEntries();
    ShowGrid();
}

bool wnd_Main::WebkitMBS1_CancelLoad(HTMLViewer&, const QString&)
{
    return false;
}

HTMLViewer* wnd_Main::WebkitMBS1_NewWindow(HTMLViewer&)
{
    return nullptr;
}
