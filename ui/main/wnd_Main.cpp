// The window itself: its controls, its opening, its two layouts, the
// status bar and the splitter.
#include "wnd_Main.h"

#include "AdjustableDataGrid.h"
#include "HTMLViewer.h"
#include "MyUIEvents.h"
#include "ShowMaximized.h"
#include "Toolbar1.h"
#include "WindowSplitter.h"
#include "app/Cursors.h"
#include "app/MenuBar1.h"
#include "platform/Clock.h"
#include "render/RenderHTML.h"
#include "services/WindowServices.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTimer>

namespace {

// The content area the controls were designed in.
constexpr int kDesignWidth = 800;
constexpr int kDesignHeight = 498;
// The status bar at the bottom of the grid layout.
constexpr int kStatusBarHeight = 12;

// The splitter keeps this distance from both sides.
constexpr int kSplitterMargin = 7;
// The labels' distances from the edges they are locked to.
constexpr int kFootnotesLeft = 15;
constexpr int kFootnotesRightGap = 173;
constexpr int kCountWidth = 120;
constexpr int kCountRightGap = 18;
// A timer, not a queued call: the rows are painted, and the desktop's
// events read, before it runs.
constexpr int kPageAfterRowsMs = 1;

// The area below the toolbar, which the controls were designed in.
class ContentArea final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {kDesignWidth, kDesignHeight}; }
};

ElidingLabel* statusLabel(QWidget* parent, const QString& name)
{
    auto* label = new ElidingLabel(parent);
    label->setObjectName(name);
    // Small enough for its text to stand whole in the 12-pixel strip,
    // accents above capitals and the tails of g, j, p, q and y included.
    QFont font = label->font();
    font.setPixelSize(9);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

wnd_Main::wnd_Main(WindowServices& services)
    : mServices(services)
{
    sInstance = this;
    Layout();
    CreateControls();
    AddMenuHandlers();
}

wnd_Main::~wnd_Main()
{
    if (sInstance == this)
        sInstance = nullptr;
    // The menu bar is the application's and outlives the window. Taking it
    // out of the window's children is enough: the window's layout lets go of
    // a child that leaves, whereas replacing the bar would delete it.
    if (QWidget* bar = menuWidget())
        bar->setParent(nullptr);
}

wnd_Main& wnd_Main::Instance(WindowServices& services)
{
    if (!sInstance)
        new wnd_Main(services);
    return *sInstance;
}

void wnd_Main::Layout()
{
    setMenuBar(&MenuBar1::Instance());
    setWindowTitle(QStringLiteral("Untitled"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    mContent = new ContentArea(this);
    mContent->setObjectName(QStringLiteral("content"));
    mContent->setMinimumSize(0, 0);
    setCentralWidget(mContent);
    mContent->installEventFilter(this);
    // The layout follows a resize once the user lets go: a pause in the
    // resize events counts as letting go.
    mResizeSettle = new QTimer(this);
    mResizeSettle->setSingleShot(true);
    mResizeSettle->setInterval(kResizeSettleMilliseconds);
    connect(mResizeSettle, &QTimer::timeout, this, &wnd_Main::Event_Resized);
}

void wnd_Main::CreateControls()
{
    mWindowSplitter1 = new WindowSplitter(mContent);
    mWindowSplitter1->setObjectName(QStringLiteral("WindowSplitter1"));
    mWindowSplitter1->setGeometry(kSplitterMargin, 234, kDesignWidth - 2 * kSplitterMargin, 14);
    mWindowSplitter1->MinBeforeArea = 35;
    mWindowSplitter1->MinAfterArea = 35;
    mWindowSplitter1->hide();
    connect(mWindowSplitter1, &WindowSplitter::Open, this, &wnd_Main::WindowSplitter1_Open);
    connect(mWindowSplitter1, &WindowSplitter::MouseEnter, this, &wnd_Main::WindowSplitter1_MouseEnter);
    connect(mWindowSplitter1, &WindowSplitter::MouseDown, this, &wnd_Main::WindowSplitter1_MouseDown);
    connect(mWindowSplitter1, &WindowSplitter::MouseUp, this, &wnd_Main::WindowSplitter1_MouseUp);

    mFootnotes = statusLabel(mContent, QStringLiteral("lbl_Footnotes"));
    mNoOfRecords = statusLabel(mContent, QStringLiteral("lbl_NoOfRecords"));

    mDataGrid1 = new AdjustableDataGrid(mContent);
    mDataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    mDataGrid1->setGeometry(7, 67, 294, 163);
    mDataGrid1->hide();
    connect(mDataGrid1, &DataGrid::ColumnHeaderClick, this, &wnd_Main::DataGrid1_ColumnHeaderClick);
    connect(mDataGrid1, &DataGrid::SelectionChanged, this, &wnd_Main::DataGrid1_SelectionChanged);
    connect(mDataGrid1, &DataGrid::RequestRowData, this, &wnd_Main::DataGrid1_RequestRowData);

    mToolbar11 = new Toolbar1(this);
    mToolbar11->setObjectName(QStringLiteral("Toolbar11"));
    addToolBar(Qt::TopToolBarArea, mToolbar11);
    connect(mToolbar11, &Toolbar1::Action, this, &wnd_Main::Toolbar11_Action);
    connect(mToolbar11, &Toolbar1::Open, this, &wnd_Main::Toolbar11_Open);

    mWebkitMBS1 = new HTMLViewer(mContent);
    mWebkitMBS1->setObjectName(QStringLiteral("WebkitMBS1"));
    mWebkitMBS1->setGeometry(161, 267, 200, 200);
    connect(mWebkitMBS1, &HTMLViewer::DocumentBegin, this, &wnd_Main::WebkitMBS1_DocumentBegin);
    connect(mWebkitMBS1, &HTMLViewer::DocumentComplete, this, &wnd_Main::WebkitMBS1_DocumentComplete);
    connect(mWebkitMBS1, &HTMLViewer::PageStopped, this, &wnd_Main::WebkitMBS1_PageStopped);
    mWebkitMBS1->SetAnswers(this);

    // The window at its design size: the size it comes back to when the
    // user restores it from maximized.
    resize(sizeHint());
    mContent->resize(kDesignWidth, kDesignHeight);
    followLocks();
}

void wnd_Main::Event_Open()
{
    ClearSearch();
    mDefaultSort = mServices.DefaultSort();
    setWindowTitle(GetWindowTitle());
    mRenderHTML = std::make_unique<RenderHTML>(mServices);
    mRenderHTML->Initialize();
    wui = std::make_unique<MyUIEvents>(mServices);
    WebkitMBS1().InstallWebPolicyDelegate(wui.get());
    HideGrid();
    ShowHomePage();
    // Shown only now that the web view has its page: a window shown before
    // it is made anew for the view's drawing surface, and the window manager
    // then forgets that it was maximized.
    ShowMaximized(*this);
    mCurrentRecordKey = 0;
}

bool wnd_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mContent && event->type() == QEvent::Resize) {
        followLocks();
        mResizeSettle->start();
    }
    return QMainWindow::eventFilter(watched, event);
}

void wnd_Main::followLocks()
{
    const int width = mContent->width();
    const int height = mContent->height();
    mFootnotes->setGeometry(kFootnotesLeft, height - kStatusBarHeight, width - kFootnotesLeft - kFootnotesRightGap,
                            kStatusBarHeight);
    mNoOfRecords->setGeometry(width - kCountRightGap - kCountWidth, height - kStatusBarHeight, kCountWidth,
                              kStatusBarHeight);
    mWindowSplitter1->setGeometry(kSplitterMargin, mWindowSplitter1->y(), width - 2 * kSplitterMargin,
                                  mWindowSplitter1->height());
}

void wnd_Main::Event_Resized()
{
    if (DataGrid1().isVisibleTo(this))
        ShowGrid();
    else
        HideGrid();
}

void wnd_Main::ShowGrid()
{
    Toolbar11().setVisible(true);
    const int width = mContent->width();
    const int height = mContent->height();
    const int splitter = WindowSplitter1().height();
    const int panes = height - splitter - kStatusBarHeight;
    // Half of an odd height is cut to the pixel below; the status bar then
    // gets the pixel over.
    const int half = int(panes / 2.0);

    AdjustableDataGrid& grid = DataGrid1();
    grid.setGeometry(0, 0, width, half);
    WindowSplitter1().move(WindowSplitter1().x(), grid.y() + grid.height());
    WebkitMBS1().setGeometry(0, grid.y() + grid.height() + splitter, width, half);

    if (firstTime) {
        ResizeGridColumns();
        firstTime = false;
    }
    WindowSplitter1().setVisible(true);
    grid.setVisible(true);
    WebkitMBS1().setVisible(true);

    if (mCurrentRecordKey == 0) {
        mCurrentRecordKey = qint32(grid.Row(1).ItemData);
        // The first entry's page is shown: the arrow keys go on from its row,
        // and Down shows the next entry.
        grid.selectionModel()->setCurrentIndex(grid.model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    // The page is made once the window has painted its new rows and
    // answered the desktop: the page of an entry of very long values takes
    // a while to make, and the two together would hold the window too long.
    QTimer::singleShot(kPageAfterRowsMs, this, [this, key = mCurrentRecordKey] {
        if (key == mCurrentRecordKey && DataGrid1().isVisibleTo(this))
            ShowDetailPage(key);
    });
    RefreshStatusBar();
}

void wnd_Main::HideGrid()
{
    Toolbar11().setVisible(true);
    WebkitMBS1().setGeometry(0, 0, mContent->width(), mContent->height());
    WindowSplitter1().setVisible(false);
    DataGrid1().setVisible(false);
    WebkitMBS1().setVisible(true);
}

void wnd_Main::RefreshStatusBar()
{
    platform::Delay(0.01);
    lbl_Footnotes().repaint();
    lbl_NoOfRecords().repaint();
}

void wnd_Main::Toolbar11_Open()
{
    Toolbar11().setVisible(true);
}

void wnd_Main::WindowSplitter1_Open()
{
    WindowSplitter1().AddControl(mDataGrid1, true);
    WindowSplitter1().AddControl(mWebkitMBS1, false);
}

void wnd_Main::WindowSplitter1_MouseEnter()
{
    if (const auto cursor = Cursors::OpenHand())
        WindowSplitter1().setCursor(*cursor);
}

bool wnd_Main::WindowSplitter1_MouseDown(int, int)
{
    if (const auto cursor = Cursors::ClosedHand())
        WindowSplitter1().setCursor(*cursor);
    return false;
}

void wnd_Main::WindowSplitter1_MouseUp(int, int)
{
    if (const auto cursor = Cursors::OpenHand())
        WindowSplitter1().setCursor(*cursor);
}
