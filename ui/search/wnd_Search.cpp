// The search window: its controls, when its buttons are enabled, its value
// editors, and its life as a modal window.
#include "wnd_Search.h"

#include "app/CenterWindow.h"
#include "platform/Strings.h"
#include "search/SearchCriteria.h"
#include "services/WaitPointer.h"
#include "ui/dialogs/RunModal.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

namespace {

const QString kRefusedValue = QStringLiteral(
    "This value cannot be searched for: it may not begin with a comma or hold a double quote followed by a comma.");

} // namespace

// Counts the handlers in progress, so nesting works: a handler inside another only adds to the
// count, and only the outermost end can close the window.
class wnd_Search::Busy {
public:
    explicit Busy(wnd_Search& window) : mWindow(window) { ++mWindow.mBusy; }
    ~Busy()
    {
        // The flag is cleared before close() runs, so the close goes through closeEvent with the
        // count at zero and is accepted, and a request is acted on once. For example, a close
        // asked for while btn_Search_Action yields is ignored in closeEvent; when its Busy ends,
        // the count drops from 1 to 0 and the window closes.
        if (--mWindow.mBusy == 0 && std::exchange(mWindow.mCloseRequested, false))
            mWindow.close();
    }
    // A copy would decrement the count twice for one increment.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    wnd_Search& mWindow;
};

// Reads the selection model rather than the current row, because clearSelection leaves the current
// item set with nothing selected.
int wnd_Search::listIndex(const QListWidget* list)
{
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// ClearAndSelect makes the row current and the only one selected; signals are not blocked here, so
// itemSelectionChanged reaches the handler.
void wnd_Search::setListIndex(QListWidget* list, int row)
{
    if (row < 0)
        list->clearSelection();
    else
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// Only the first window becomes sInstance. The order matters: Layout fixes the width that
// boundPopupWidth reads, and Event_Open needs the controls and their connections.
wnd_Search::wnd_Search(SearchHost& host, WindowServices& services, QWidget* parent)
    : QDialog(parent), mHost(host), mServices(services)
{
    if (!sInstance)
        sInstance = this;
    Layout();
    CreateControls();
    Event_Open();
}

wnd_Search::~wnd_Search() = default;

// The constructor registers the new window in sInstance; being a QPointer, sInstance turns null
// once the window is destroyed.
wnd_Search& wnd_Search::Instance(SearchHost& host, WindowServices& services, QWidget* parent)
{
    if (!sInstance)
        new wnd_Search(host, services, parent);
    return *sInstance;
}

void wnd_Search::ShowModal()
{
    RunModal(*this);
}

void wnd_Search::Layout()
{
    setObjectName(QStringLiteral("wnd_Search"));
    setWindowTitle(QStringLiteral("Search Directory"));
    // A dialog of the main window, without a minimise button: minimised on
    // its own, it would leave a main window that takes no input.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // This width of 792 is the widest the value popup may open, through boundPopupWidth.
    setFixedSize(792, 291);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
}

namespace {

// A choice as long as a paragraph would open the popup as wide as the
// screen. The popup opens no wider than `widest` (the window it drops from)
// and leaves a margin of the screen free; a choice too long for it shows
// its beginning and an ellipsis.
void boundPopupWidth(QComboBox& popup, int widest)
{
    // For a screen 1280 wide the bound is min(792, 1280 - 64) = 792; on one 700 wide it is 636;
    // std::max then keeps the popup at least as wide as the 250-pixel box.
    constexpr int kScreenMargin = 32;
    QAbstractItemView* choices = popup.view();
    choices->setTextElideMode(Qt::ElideRight);
    int bound = widest;
    if (const QScreen* screen = popup.screen())
        bound = std::min(bound, screen->availableGeometry().width() - 2 * kScreenMargin);
    // The list's own window, the popup, is made with the list.
    choices->window()->setMaximumWidth(std::max(bound, popup.width()));
}

} // namespace

void wnd_Search::CreateControls()
{
    // Keeps the window's font family and changes only its pixel size.
    auto font = [this](int pixels) {
        QFont system = this->font();
        system.setPixelSize(pixels);
        return system;
    };
    auto place = [&font](QWidget* control, int left, int top, int width, int height) {
        control->setGeometry(left, top, width, height);
        control->setFont(font(12));
    };
    auto button = [&](const QString& caption, int left, int top, int width) {
        auto* pushButton = new QPushButton(caption, this);
        place(pushButton, left, top, width, 20);
        // With auto-default off, Enter goes to the default button, btn_Add, rather than to
        // whichever button has the focus.
        pushButton->setAutoDefault(false);
        // A click leaves the keyboard where the user was typing: the next
        // value goes on into the editor. The keyboard still reaches the
        // buttons with Tab.
        pushButton->setFocusPolicy(Qt::TabFocus);
        return pushButton;
    };
    auto list = [&](int left, int top, int width) {
        auto* listBox = new QListWidget(this);
        place(listBox, left, top, width, 210);
        listBox->setSelectionMode(QAbstractItemView::SingleSelection);
        listBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        listBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return listBox;
    };
    auto label = [&](const QString& text, int left, int top, int width, int height) {
        auto* staticText = new QLabel(text, this);
        place(staticText, left, top, width, height);
        // The captions were laid out for a narrower system font: a caption
        // that would be cut off is set a little smaller instead.
        for (int pixels = 11; pixels >= 9 && staticText->fontMetrics().horizontalAdvance(text) > width; --pixels)
            staticText->setFont(font(pixels));
        return staticText;
    };

    pop_SearchValue = new QComboBox(this);
    place(pop_SearchValue, 268, 43, 250, 20);
    // Called after place, so popup.width() is already 250.
    boundPopupWidth(*pop_SearchValue, width());
    // Both editors stay hidden until a field is selected; lst_SearchOptions_Change shows the one
    // its Control names.
    pop_SearchValue->hide();
    lst_SearchOptions = list(9, 22, 250);
    txt_SearchValue = new QLineEdit(this);
    place(txt_SearchValue, 268, 42, 250, 22);
    txt_SearchValue->hide();
    lst_SearchCriteria = list(528, 21, 254);
    btn_Add = button(QStringLiteral("Add To Search"), 368, 77, 150);
    btn_Add->setDefault(true);
    btn_Add->setEnabled(false);
    btn_Remove = button(QStringLiteral("Remove From Search"), 370, 109, 150);
    btn_Remove->setEnabled(false);
    btn_Cancel = button(QStringLiteral("Cancel"), 531, 250, 112);
    btn_Search = button(QStringLiteral("Find Now"), 654, 250, 112);
    lbl_SearchField = new ElidingLabel(this);
    place(lbl_SearchField, 268, 17, 249, 20);
    btn_RemoveAll = button(QStringLiteral("Remove All"), 369, 141, 150);
    StaticText1 = label(QStringLiteral("To find all entries starting with G, Type G*. To display all entries, type *."),
                        268, 173, 250, 41);
    StaticText1->setWordWrap(true);
    // Set after the label's fitting loop, so this size holds whatever the loop chose.
    StaticText1->setFont(font(10));
    StaticText11 = label(QStringLiteral("Search Criteria"), 531, 6, 83, 15);
    StaticText12 = label(QStringLiteral("Find Items That Meet These Conditions:"), 9, 6, 214, 15);

    const std::pair<QWidget*, const char*> names[] = {
        {pop_SearchValue, "pop_SearchValue"}, {lst_SearchOptions, "lst_SearchOptions"},
        {txt_SearchValue, "txt_SearchValue"}, {lst_SearchCriteria, "lst_SearchCriteria"},
        {btn_Add, "btn_Add"},                 {btn_Remove, "btn_Remove"},
        {btn_Cancel, "btn_Cancel"},           {btn_Search, "btn_Search"},
        {lbl_SearchField, "lbl_SearchField"}, {btn_RemoveAll, "btn_RemoveAll"},
        {StaticText1, "StaticText1"},         {StaticText11, "StaticText11"},
        {StaticText12, "StaticText12"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QLatin1String(name));

    const QList<QWidget*> tabOrder{pop_SearchValue, lst_SearchOptions, txt_SearchValue, lst_SearchCriteria, btn_Add,
                                   btn_Remove, btn_Cancel, btn_Search, btn_RemoveAll};
    // Links each control to the next, giving a single Tab chain in the listed order.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Connected before Event_Open, so selecting the first field while loading already prepares its
    // editor.
    connect(pop_SearchValue, &QComboBox::currentIndexChanged, this, &wnd_Search::pop_SearchValue_Change);
    connect(lst_SearchOptions, &QListWidget::itemSelectionChanged, this, &wnd_Search::lst_SearchOptions_Change);
    connect(txt_SearchValue, &QLineEdit::textChanged, this, &wnd_Search::txt_SearchValue_TextChange);
    connect(lst_SearchCriteria, &QListWidget::itemSelectionChanged, this, &wnd_Search::lst_SearchCriteria_Change);
    connect(btn_Add, &QPushButton::clicked, this, &wnd_Search::btn_Add_Action);
    connect(btn_Remove, &QPushButton::clicked, this, &wnd_Search::btn_Remove_Action);
    connect(btn_Cancel, &QPushButton::clicked, this, &wnd_Search::btn_Cancel_Action);
    connect(btn_Search, &QPushButton::clicked, this, &wnd_Search::btn_Search_Action);
    connect(btn_RemoveAll, &QPushButton::clicked, this, &wnd_Search::btn_RemoveAll_Action);
}

void wnd_Search::Event_Open()
{
    Busy busy(*this);
    CenterWindow();
    LoadSearchCriteria();
    // Stored criteria are matched against the loaded field list, so they can only be restored
    // after LoadSearchCriteria.
    if (mHost.contSearch)
        LoadContSearchStrings();
}

void wnd_Search::CenterWindow()
{
    ::CenterWindow(*this);
}

void wnd_Search::lst_SearchOptions_Change()
{
    const int row = listIndex(lst_SearchOptions);
    // Guards against a row without a field, such as none selected (-1).
    if (row < 0 || row >= FieldList.size())
        return;
    const SearchField& field = *FieldList[row];
    lbl_SearchField->SetWholeText(platform::ShownText(field.Display) + QStringLiteral(" ="));
    // The editor about to show starts with no value, so there is nothing to add yet.
    enableButton(btn_Add, false);
    if (field.Control == QLatin1String("COMBO")) {
        txt_SearchValue->hide();
        pop_SearchValue->show();
        LoadSearchPopup(field.Helper);
    } else if (field.Control == QLatin1String("EDIT")) {
        pop_SearchValue->hide();
        txt_SearchValue->clear();
        txt_SearchValue->show();
    } else {
        pop_SearchValue->hide();
        txt_SearchValue->hide();
    }
}

void wnd_Search::pop_SearchValue_Change()
{
    // The hidden editor's changes, such as the clearing in LoadSearchPopup, leave the button
    // alone.
    if (!pop_SearchValue->isHidden())
        enableButton(btn_Add, pop_SearchValue->currentIndex() >= 0);
}

void wnd_Search::txt_SearchValue_TextChange()
{
    if (!txt_SearchValue->isHidden())
        enableButton(btn_Add, !txt_SearchValue->text().isEmpty());
}

void wnd_Search::lst_SearchCriteria_Change()
{
    // An empty selection leaves the button as it was; the Remove handler disables it after each
    // removal.
    if (listIndex(lst_SearchCriteria) >= 0)
        btn_Remove->setEnabled(true);
}

void wnd_Search::btn_Add_Action()
{
    // An action asked for while another handler is still in progress is dropped.
    if (mBusy)
        return;
    // The text editor takes precedence; with neither editor shown, the value is empty.
    const bool typed = !txt_SearchValue->isHidden(), chosen = !typed && !pop_SearchValue->isHidden();
    // The popup gives the item's data (the helper's Actual column), not the Display text it shows.
    const QString value = typed ? txt_SearchValue->text() : chosen ? pop_SearchValue->currentData().toString() : QString();
    if (!criteria::CanHold(value.trimmed())) {
        // Refused aloud; the value stays in its editor for the user to mend.
        mServices.ReportError(kRefusedValue);
        return;
    }
    // Clearing an editor runs its change handler, which disables Add as a user's clearing would.
    if (typed)
        txt_SearchValue->clear();
    else if (chosen)
        pop_SearchValue->setCurrentIndex(-1);
    AddSearchString(value);
    enableButton(btn_Add, false);
}

void wnd_Search::btn_Remove_Action()
{
    if (mBusy)
        return;
    {
        // RemoveSearchString selects a new row, whose change handler enables Remove again; the
        // block closes before the button is disabled for good.
        Busy busy(*this);
        RemoveSearchString();
    }
    enableButton(btn_Remove, false);
}

void wnd_Search::btn_RemoveAll_Action()
{
    if (mBusy)
        return;
    Busy busy(*this);
    RemoveAllSearch();
}

void wnd_Search::btn_Cancel_Action()
{
    // Goes through closeEvent, so a close during a busy handler is deferred, not lost.
    close();
}

void wnd_Search::btn_Search_Action()
{
    if (mBusy)
        return;
    Busy busy(*this);
    bool found = false;
    {
        WaitPointer wait(mServices);
        // SaveSearch runs whether or not anything was found, so the host always holds the window's
        // criteria.
        found = mHost.DoSearch(GetSearchSQL());
        SaveSearch();
    }
    // The criteria stay for changes when nothing was found.
    mCloseRequested = mCloseRequested || found;
}

void wnd_Search::closeEvent(QCloseEvent* event)
{
    // The close waits; the last Busy to end calls close() again.
    if (mBusy) {
        mCloseRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    // Only an accepted close frees sInstance, so the next Instance call makes a new window.
    if (event->isAccepted() && sInstance == this)
        sInstance = nullptr;
}

void wnd_Search::done(int result)
{
    QDialog::done(result);
    if (sInstance == this)
        sInstance = nullptr;
}

void wnd_Search::reject()
{
    // Escape and other rejections wait for a busy handler just as close does.
    if (mBusy) {
        mCloseRequested = true;
        return;
    }
    QDialog::reject();
}

void wnd_Search::enableButton(QPushButton* button, bool enabled)
{
    // A button pressed from the keyboard holds the focus; disabled, it
    // would pass it on to the next control, where the next keys would
    // press a button instead of typing. The focus goes back to the editor.
    if (!enabled && button->hasFocus()) {
        // The focus goes to the visible editor, else to the field list.
        if (!txt_SearchValue->isHidden())
            txt_SearchValue->setFocus();
        else if (!pop_SearchValue->isHidden())
            pop_SearchValue->setFocus();
        else
            lst_SearchOptions->setFocus();
    }
    button->setEnabled(enabled);
}

void wnd_Search::Yield()
{
    // Painting and timers run, while clicks and keys stay queued until the handler returns.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
