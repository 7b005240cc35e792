#include "DataGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <unordered_map>

namespace {

// Draws a cell as the grid shows it: the selection's colour and one line of
// text, cut at the cell's edge. The style's own item drawing lays out and
// elides every cell's text and asks the model for a dozen roles; this does
// neither, so that a screenful of new rows costs little beyond their fetch.
class DataGridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(option.rect).adjusted(kTextMargin, 0, -kTextMargin, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }

private:
    static constexpr qreal kTextMargin = 3;
};

} // namespace

// The grid's rows as a model: a row is asked of the grid's owner the first
// time the view shows one of its cells, and kept until the rows are reset.
class DataGridModel final : public QAbstractTableModel {
public:
    explicit DataGridModel(DataGrid& grid) : mGrid(grid) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : mRows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(mHeaders.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return const_cast<DataGridModel*>(this)->row(index.row() + 1).CellText(index.column() + 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return mHeaders.value(section);
        return {};
    }

    const DataGridRow& row(int number)
    {
        auto found = mFilled.find(number);
        if (found == mFilled.end()) {
            found = mFilled.emplace(number, DataGridRow()).first;
            mGrid.fill(number, found->second);
        }
        return found->second;
    }

    void setRows(int count)
    {
        beginResetModel();
        mRows = std::max(0, count);
        mFilled.clear();
        endResetModel();
    }

    void setColumns(int count)
    {
        count = std::max(0, count);
        const int now = int(mHeaders.size());
        if (count > now) {
            beginInsertColumns({}, now, count - 1);
            mHeaders.resize(count);
            endInsertColumns();
        } else if (count < now) {
            beginRemoveColumns({}, count, now - 1);
            mHeaders.resize(count);
            endRemoveColumns();
        }
    }

    QString header(int column) const { return mHeaders.value(column - 1); }
    void setHeader(int column, const QString& text)
    {
        if (column < 1 || column > mHeaders.size())
            return;
        mHeaders[column - 1] = text;
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    }

private:
    DataGrid& mGrid;
    int mRows = 0;
    QStringList mHeaders;
    std::unordered_map<int, DataGridRow> mFilled;
};

QString DataGridRow::CellText(int column) const
{
    return mCells.value(column - 1);
}

void DataGridRow::CellText(int column, const QString& text)
{
    if (column < 1)
        return;
    if (mCells.size() < column)
        mCells.resize(column);
    mCells[column - 1] = text;
}

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), mModel(new DataGridModel(*this))
{
    mModel->setParent(this);
    setModel(mModel);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    // A click on a row takes the keyboard, from the page below as well, so
    // that the arrow keys go on from the row clicked.
    setFocusPolicy(Qt::StrongFocus);
    // The view follows the scroll bars when their thumbs are let go, so that
    // dragging a thumb over a long result does not fetch every row it passes.
    verticalScrollBar()->setTracking(false);
    horizontalScrollBar()->setTracking(false);

    setItemDelegate(new DataGridDelegate(this));
    QFont small = font();
    small.setPixelSize(11);
    // The cells' texts are names and numbers: no ligatures to form.
    small.setStyleStrategy(QFont::PreferNoShaping);
    setFont(small);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* columns = horizontalHeader();
    columns->setFont(small);
    columns->setFixedHeight(kHeaderHeight);
    columns->setMinimumSectionSize(1);
    columns->setDefaultSectionSize(kDefaultColumnWidth);
    // Only the owner sizes columns; the user's own resizing is the owner's
    // to provide.
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(false);
    columns->setHighlightSections(false);
    connect(columns, &QHeaderView::sectionClicked, this, [this](int section) { emit ColumnHeaderClick(section + 1); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit SelectionChanged(); });

    // The mouse is watched over the header and the rows alike, so that the
    // grid reports every position in its own coordinates.
    for (QWidget* area : {columns->viewport(), viewport()}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }

    Cols(3);
    Rows(3);
}

DataGrid::~DataGrid() = default;

int DataGrid::Cols() const
{
    return mModel->columnCount({});
}

void DataGrid::Cols(int count)
{
    const int before = Cols();
    mModel->setColumns(count);
    mMinWidths.resize(std::max(0, count));
    for (int column = before; column < count; ++column) {
        mMinWidths[column] = kDefaultMinWidth;
        horizontalHeader()->resizeSection(column, kDefaultColumnWidth);
    }
}

int DataGrid::Rows() const
{
    return mModel->rowCount({});
}

void DataGrid::Rows(int count)
{
    mModel->setRows(count);
}

QString DataGrid::HeaderText(int column) const
{
    return mModel->header(column);
}

void DataGrid::HeaderText(int column, const QString& text)
{
    mModel->setHeader(column, text);
}

int DataGrid::ColumnWidth(int column) const
{
    return column >= 1 && column <= Cols() ? horizontalHeader()->sectionSize(column - 1) : 0;
}

void DataGrid::ColumnWidth(int column, int width)
{
    if (column >= 1 && column <= Cols())
        horizontalHeader()->resizeSection(column - 1, std::max(0, width));
}

int DataGrid::ViewportWidth() const
{
    // The viewport itself is laid out only when a shown grid is resized.
    return maximumViewportSize().width();
}

int DataGrid::ColumnMinWidth(int column) const
{
    return mMinWidths.value(column - 1);
}

void DataGrid::ColumnMinWidth(int column, int width)
{
    if (column >= 1 && column <= mMinWidths.size())
        mMinWidths[column - 1] = width;
}

const DataGridRow& DataGrid::Row(int row)
{
    return mModel->row(row);
}

void DataGrid::fill(int row, DataGridRow& contents)
{
    emit RequestRowData(row, contents);
}

int DataGrid::FirstSelectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : selected)
        if (first < 0 || index.row() + 1 < first)
            first = index.row() + 1;
    return first;
}

bool DataGrid::HasHeader() const
{
    return !horizontalHeader()->isHidden();
}

void DataGrid::HasHeader(bool shown)
{
    horizontalHeader()->setVisible(shown);
}

void DataGrid::LockDrawing(bool locked)
{
    mLockDrawing = locked;
    setUpdatesEnabled(!locked);
}

void DataGrid::CellFromPoint(int x, int y, int& column, int& row) const
{
    const QPoint inRows = viewport()->mapFrom(this, QPoint(x, y));
    const int section = columnAt(inRows.x());
    column = section < 0 ? 0 : section + 1;
    const int headerBottom = HasHeader() ? horizontalHeader()->height() : 0;
    if (HasHeader() && y >= 0 && y < headerBottom) {
        row = 0;
        return;
    }
    const int index = rowAt(inRows.y());
    row = index < 0 ? -1 : index + 1;
}

void DataGrid::CellBounds(int column, int row, int& left, int& top, int& width, int& height) const
{
    const QPoint origin = viewport()->mapTo(this, QPoint(0, 0));
    left = origin.x() + columnViewportPosition(column - 1);
    width = ColumnWidth(column);
    if (row == 0) {
        top = 0;
        height = HasHeader() ? horizontalHeader()->height() : 0;
    } else {
        top = origin.y() + rowViewportPosition(row - 1);
        height = rowHeight(row - 1);
    }
}

bool DataGrid::Event_MouseDown(int, int, bool)
{
    return false;
}

bool DataGrid::Event_MouseDrag(int, int)
{
    return false;
}

void DataGrid::Event_MouseUp(int, int)
{
}

void DataGrid::Event_MouseMove(int, int)
{
}

void DataGrid::Event_Open()
{
}

void DataGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (!mOpened) {
        mOpened = true;
        Event_Open();
    }
}

bool DataGrid::focusNextPrevChild(bool next)
{
    // Hidden while it has the keyboard, the grid is asked to pass the
    // keyboard on. The item view would answer with a Tab press of its own,
    // which makes the first cell current and, with no row selected, selects
    // its row: the owner would show that row's entry in place of what it is
    // switching to. A hidden grid passes the keyboard on and leaves its rows
    // as they are.
    if (isHidden())
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return QTableView::eventFilter(watched, event);

    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        CancelEventAction = false;
        mPressHandled = Event_MouseDown(at.x(), at.y(), mouse->button() == Qt::RightButton);
        mPressCancelled = CancelEventAction;
        CancelEventAction = false;
        return mPressCancelled;
    case QEvent::MouseMove:
        if (mouse->buttons() == Qt::NoButton) {
            Event_MouseMove(at.x(), at.y());
            return false;
        }
        if (mPressHandled)
            Event_MouseDrag(at.x(), at.y());
        return mPressCancelled;
    default: {
        const bool cancelled = mPressCancelled;
        if (mPressHandled)
            Event_MouseUp(at.x(), at.y());
        mPressHandled = mPressCancelled = false;
        return cancelled;
    }
    }
}
