// The result grid: running a query into the window's cursor, setting up the
// grid's columns and rows, filling the rows the grid shows, showing the
// selected entry and sorting by a clicked column.
#include "wnd_Main.h"

#include "AdjustableDataGrid.h"
#include "engine/DirectoryConventions.h"
#include "platform/Strings.h"
#include "services/WaitPointer.h"
#include "services/WindowServices.h"
#include "ui/search/wnd_Search.h"

#include <QLabel>
#include <QScrollBar>

namespace {

// Fields whose names begin so (the order keys and the entry key) get no column.
bool isKeyColumn(const QString& name)
{
    return directory::NameStartsWith(name, directory::kOrderKeyPrefix);
}

// Where the statement's ORDER BY begins, passing over bracketed names and
// quoted texts (a table the search names may hold those words itself); -1
// when there is none.
qsizetype orderByPosition(const QString& sql)
{
    static const QString kOrderBy = QStringLiteral("ORDER BY");
    QChar closing; // what ends the name or text being passed over
    for (qsizetype at = 0; at < sql.size(); ++at) {
        const QChar c = sql[at];
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
        } else if (c == u'[') {
            closing = u']';
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            closing = c;
        } else if (QStringView(sql).sliced(at).startsWith(kOrderBy, Qt::CaseInsensitive)) {
            return at;
        }
    }
    return -1;
}

} // namespace

bool wnd_Main::DoSearch(const QString& sql)
{
    WaitPointer wait(mServices);
    // A statement that fails or finds nothing leaves the current result,
    // its statement and its cursor, as it was: the grid goes on showing
    // that list, fetching the rows not yet seen, the count stays true, and
    // a header click sorts the list shown.
    const std::shared_ptr<VDatabase> database = mServices.Database();
    VCursorPtr cursor = database ? database->SqlSelect(sql, 1, 2, 2) : nullptr;
    if (!cursor) {
        wait.Clear();
        ReportError(QStringLiteral("Error retrieving search results."));
        return false;
    }
    const int count = cursor->RecordCount();
    if (count == 0) {
        wait.Clear();
        mServices.ShowMessage(QStringLiteral("No results were found.  Please try another search."));
        return false;
    }
    mSQL = sql;
    mCursor = std::move(cursor);
    lbl_NoOfRecords().SetWholeText(QString::number(count) + QStringLiteral(" Record(s)"));
    if (!IsDatabaseError())
        FillGrid();
    return true;
}

void wnd_Main::ShowAllEntries()
{
    QString sql = QStringLiteral("SELECT * FROM [data]");
    if (!mDefaultSort.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + mDefaultSort;
    DoSearch(sql);
}

void wnd_Main::FillGrid()
{
    InitGrid();
    mCurrentRecordKey = 0;
    // A new result takes the keyboard, so that the arrow keys go through it
    // at once; no row is under their cursor yet, and Down picks the first
    // (ShowGrid puts the cursor on the first row when it shows that row's
    // page). Under a dialog, the search window, the keyboard stays with the
    // dialog, and comes to the grid when the dialog closes.
    AdjustableDataGrid& grid = DataGrid1();
    grid.setCurrentIndex({});
    grid.setFocus(Qt::OtherFocusReason);
}

void wnd_Main::InitGrid()
{
    AdjustableDataGrid& grid = DataGrid1();
    grid.LockDrawing(true);
    grid.Cols(mCursor->FieldCount());
    grid.Rows(mCursor->RecordCount());
    int shown = 0;
    for (int i = 1; i <= mCursor->FieldCount(); ++i) {
        const VField* field = mCursor->Field(i);
        if (isKeyColumn(field->Name()))
            continue;
        ++shown;
        const QString header = directory::Caption(field->Name());
        grid.HeaderText(shown, header);
        int width = 90;
        if (field->Type() == VFieldType::VarChar) {
            // No cell shows more than kShownCharacters, whatever length the
            // directory declares.
            const qsizetype length = std::min(std::max<qsizetype>(field->MaxLength(), header.size()),
                                               platform::kShownCharacters);
            width = (length + 20) * 5 / 2;
        }
        grid.ColumnWidth(shown, width);
    }
    grid.Cols(shown);
    ResizeGridColumns();
    // A new result is read from its start: its first row at the top, its
    // first column at the left, wherever the result before was scrolled to.
    grid.verticalScrollBar()->setValue(0);
    grid.horizontalScrollBar()->setValue(0);
    grid.LockDrawing(false);
}

void wnd_Main::ResizeGridColumns()
{
    AdjustableDataGrid& grid = DataGrid1();
    grid.LockDrawing(true);
    // A column opens no wider than the view: one sized for a long value
    // would push every other column out of sight. The user can widen it.
    const int view = grid.ViewportWidth();
    for (int column = 1; column <= grid.Cols(); ++column)
        if (grid.ColumnWidth(column) > view)
            grid.ColumnWidth(column, std::max(view, grid.ColumnMinWidth(column)));
    if (grid.Cols() == 1)
        grid.ColumnWidth(1, grid.width());
    const int width = grid.width();
    int sum = 0;
    for (int column = 1; column <= grid.Cols(); ++column)
        sum += grid.ColumnWidth(column);
    if (sum < width - 1 && grid.Cols() > 0) {
        const int spare = width - 1 - sum;
        const int each = spare / grid.Cols();
        for (int column = 1; column <= grid.Cols(); ++column)
            grid.ColumnWidth(column, grid.ColumnWidth(column) + each);
    }
    grid.LockDrawing(false);
}

void wnd_Main::DataGrid1_RequestRowData(int RowNumber, DataGridRow& Row)
{
    // The framework's automatic wait pointer has no counterpart here: rows
    // are filled while the grid paints, between no two user actions.
    if (!mCursor || RowNumber < 1 || RowNumber > mCursor->RecordCount())
        return;
    mCursor->Position(RowNumber);
    const std::shared_ptr<Blowfish> fish = mServices.Cipher();
    int shown = 0;
    for (int i = 1; i <= mCursor->FieldCount(); ++i) {
        const VField* field = mCursor->Field(i);
        const QString& name = field->Name();
        if (isKeyColumn(name)) {
            if (directory::SameName(name, directory::kKeyColumn))
                Row.ItemData = field->GetString().toDouble();
            continue;
        }
        ++shown;
        // A cell shows the beginning of a long value: only that much is read
        // as text and deciphered, however long the value is.
        QString plain;
        if (fish) {
            constexpr qsizetype kRead = platform::kShownCharacters + 1;
            fish->DecryptLeading([field](qsizetype units) { return field->GetLeading(units); }, kRead, plain);
        }
        Row.CellText(shown, platform::ShownText(plain));
    }
}

void wnd_Main::DataGrid1_SelectionChanged()
{
    const int row = DataGrid1().FirstSelectedRow();
    if (row < 1)
        return;
    const qint32 key = qint32(DataGrid1().Row(row).ItemData);
    mCurrentRecordKey = key;
    ShowDetailPage(key);
}

void wnd_Main::DataGrid1_ColumnHeaderClick(int Column)
{
    if (!mCursor || mCursor->RecordCount() == 1)
        return;
    // The order key's name comes from the directory; one that brackets
    // cannot hold never reaches the statement.
    const std::optional<QString> key = directory::QuoteName(directory::OrderKeyColumn(DataGrid1().HeaderText(Column)));
    if (!key) {
        ReportError(QStringLiteral("Error retrieving search results."));
        return;
    }
    const QString clause = QStringLiteral("ORDER BY ") + *key;
    QString sql = mSQL;
    const qsizetype at = orderByPosition(sql);
    const QString tail = at < 0 ? sql : sql.mid(at);
    if (directory::SameName(tail, clause))
        sql += QStringLiteral(" DESC");
    else if (at >= 0)
        sql = sql.left(at) + clause;
    // The new order starts at its first row like any result, but the
    // columns stay where they were: the column clicked stays in view.
    QScrollBar* across = DataGrid1().horizontalScrollBar();
    const int scrolled = across->value();
    DoSearch(sql);
    across->setValue(scrolled);
}

void wnd_Main::ShowSearchWindow(bool continueSearch)
{
    ShowGrid();
    contSearch = continueSearch;
    wnd_Search::Instance(*this, mServices, this).ShowModal();
}

bool wnd_Main::IsDatabaseError()
{
    return mServices.IsDatabaseError();
}

void wnd_Main::ReportError(const QString& message)
{
    mServices.ReportError(message);
}
