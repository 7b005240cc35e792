#pragma once

#include "HTMLViewerAnswers.h"
#include "RendererWatch.h"
#include "app/DefaultView.h"
#include "engine/VCursor.h"
#include "platform/FolderItem.h"
#include "platform/PrivateFolder.h"
#include "search/SearchHost.h"
#include "ui/dialogs/ElidingLabel.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class AdjustableDataGrid;
class DataGridRow;
class HTMLViewer;
class MyUIEvents;
class QAction;
class QTimer;
class RenderHTML;
class Toolbar1;
class WindowServices;
class WindowSplitter;

// The program's one document window. Under its toolbar it shows either the
// viewer layout, the web view filling the content area with the home page,
// or the grid layout: the result grid above, a splitter, the selected
// entry's detail page below, and a 12-pixel status bar with the footnote and
// the record count.
//
// The window's operations are split by role: the layouts here, the result
// grid in wnd_MainGrid.cpp, the pages in wnd_MainPages.cpp and the commands
// in wnd_MainCommands.cpp.
class wnd_Main : public QMainWindow, public DefaultView, public SearchHost, public HTMLViewerAnswers {
    Q_OBJECT

public:
    // What the window uses of the application comes from `services`, which
    // must outlive it.
    explicit wnd_Main(WindowServices& services);
    ~wnd_Main() override;

    // The one main window: the open one, or one made now with `services`.
    static wnd_Main& Instance(WindowServices& services);
    static bool Exists() { return sInstance != nullptr; }

    // --- properties -----------------------------------------------------------
    QString mSQL;                  // the statement of the current result
    qint32 mCurrentRecordKey = 0;  // the entry whose page the grid layout shows; 0 for none
    QString mCurrentHTML;          // the detail page shown last
    QString PrintString;           // the rendered sections of the detail page shown last
    // contSearch, mSearch and SearchString, the memory of the last search,
    // come with the search host.

    // --- controls ---------------------------------------------------------------
    WindowSplitter& WindowSplitter1() const { return *mWindowSplitter1; }
    ElidingLabel& lbl_Footnotes() const { return *mFootnotes; }
    ElidingLabel& lbl_NoOfRecords() const { return *mNoOfRecords; }
    AdjustableDataGrid& DataGrid1() const { return *mDataGrid1; }
    Toolbar1& Toolbar11() const { return *mToolbar11; }
    HTMLViewer& WebkitMBS1() const { return *mWebkitMBS1; }

    // --- window events --------------------------------------------------------
    void Event_Open() override;
    // The window's size has changed and the user has let go.
    void Event_Resized();

    // --- layouts (wnd_Main.cpp) -------------------------------------------------
    void HideGrid();
    void RefreshStatusBar();

    // --- the result grid (wnd_MainGrid.cpp) ---------------------------------------
    bool DoSearch(const QString& sql) override;
    void ShowAllEntries();
    void DataGrid1_RequestRowData(int RowNumber, DataGridRow& Row);
    void DataGrid1_SelectionChanged();
    void DataGrid1_ColumnHeaderClick(int Column);

    // --- pages (wnd_MainPages.cpp) --------------------------------------------------
    void ShowHomePage();
    void WebkitMBS1_DocumentBegin(HTMLViewer& viewer, const QString& URL);
    void WebkitMBS1_DocumentComplete(HTMLViewer& viewer, const QString& URL);
    bool WebkitMBS1_CancelLoad(HTMLViewer& viewer, const QString& URL);
    HTMLViewer* WebkitMBS1_NewWindow(HTMLViewer& viewer);
    void WebkitMBS1_PageStopped(HTMLViewer& viewer, RendererWatch::End why, qint64 memoryBound);
    // The viewer's questions, answered by the two handlers above.
    bool CancelLoad(HTMLViewer& viewer, const QString& url) override { return WebkitMBS1_CancelLoad(viewer, url); }
    HTMLViewer* NewWindow(HTMLViewer& viewer) override { return WebkitMBS1_NewWindow(viewer); }
    // The page file as the viewer reads it: vt.dat in the folder of the
    // window's own, made in the system's temporary folder for the first
    // detail page; no item before that.
    FolderItem PageFile() const { return mPageFile; }

    // --- commands (wnd_MainCommands.cpp) --------------------------------------------
    void AddMenuHandlers();
    void Toolbar11_Action(QAction* item);
    bool _ViewShowAllEntries_Action();
    bool _ViewHomePage_Action();
    bool _FindSearchDirectory_Action();
    bool _Copyright_Action();
    bool _FilePrint_Action();
    bool _FindContinueSearch_Action();
    bool _VTHelp_Action();
    bool _FileQuit_Action();
    bool _AboutVT_Action();

    // How long the window waits after the last resize step before it lays
    // itself out again.
    static constexpr int kResizeSettleMilliseconds = 150;

protected:
    void ShowGrid();
    void ShowSearchWindow(bool continueSearch);
    void ShowDetailPage(qint32 key);
    void ShowHelp();

    std::unique_ptr<MyUIEvents> wui;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void CreateControls();
    // Keeps the controls locked to the content area's edges where they belong.
    void followLocks();

    void WindowSplitter1_Open();
    void WindowSplitter1_MouseEnter();
    bool WindowSplitter1_MouseDown(int x, int y);
    void WindowSplitter1_MouseUp(int x, int y);
    void Toolbar11_Open();

    void FillGrid();
    void InitGrid();
    void ResizeGridColumns();
    bool IsDatabaseError();
    void ReportError(const QString& message);
    QString GetWindowTitle();
    QString GetDetailHTML(qint32 key);

    friend class TestMainWindow;
    friend class TestWebView;
    static inline wnd_Main* sInstance = nullptr;

    WindowServices& mServices;
    VCursorPtr mCursor;
    std::unique_ptr<RenderHTML> mRenderHTML;
    QString mDefaultSort;
    bool firstTime = true;
    // Holds the page file while the window lasts, and removes it with the
    // window, at the end of the run.
    platform::PrivateFolder mPageFolder{QStringLiteral("Vantorra-")};
    FolderItem mPageFile;
    // The home page is shown again after a page was stopped, and no other
    // page has begun since: should it be stopped too, it is not shown again.
    bool mHomeAfterStop = false;
    // The home page shown last may still forward to all entries by itself,
    // once: it has not yet, and the user has not left the home page's layout.
    bool mHomeMayForward = false;

    QWidget* mContent = nullptr; // the content area below the toolbar
    WindowSplitter* mWindowSplitter1 = nullptr;
    ElidingLabel* mFootnotes = nullptr;
    ElidingLabel* mNoOfRecords = nullptr;
    AdjustableDataGrid* mDataGrid1 = nullptr;
    Toolbar1* mToolbar11 = nullptr;
    HTMLViewer* mWebkitMBS1 = nullptr;
    QTimer* mResizeSettle = nullptr;
};
