#include "AdjustableDataGrid.h"

#include "app/Cursors.h"

#include <QEvent>
#include <QHeaderView>

namespace {

// How close to a column's edge, in pixels, the pointer grabs the boundary.
constexpr int kGrabDistance = 5;

} // namespace

AdjustableDataGrid::AdjustableDataGrid(QWidget* parent)
    : DataGrid(parent)
{
}

int AdjustableDataGrid::HeaderHeight() const
{
    return HasHeader() ? 16 : 0;
}

void AdjustableDataGrid::InternalMouseMove(int x, int y)
{
    bool near = false;
    if (y <= HeaderHeight() + 2) {
        int column = 0, row = -1;
        CellFromPoint(x, y, column, row);
        // Away from the grid's edges, so that neither the first column's left
        // edge nor the scroll bars offer a boundary.
        if (column >= 1 && column <= Cols() && row == 0 && x > 5 && x < width() - 15 && y < height() - 15) {
            int left = 0, top = 0, cellWidth = 0, cellHeight = 0;
            CellBounds(column, 0, left, top, cellWidth, cellHeight);
            const int d = x - left;
            near = d <= kGrabDistance || cellWidth - d <= kGrabDistance;
        }
    }
    showZonePointer(near);
}

void AdjustableDataGrid::showZonePointer(bool near)
{
    if (near == altCurs)
        return;
    altCurs = near;
    // The header and the rows hold no pointer of their own (the header sets
    // one only over columns it resizes itself), so they show the grid's.
    setCursor(near ? Cursors::adjust().value_or(QCursor(Qt::ArrowCursor)) : QCursor(Qt::ArrowCursor));
}

bool AdjustableDataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // A quick move can take the pointer from a boundary straight onto a
    // scroll bar or the corner between them, which report no moves but show
    // the grid's pointer: no boundary lies outside the header.
    if (event->type() == QEvent::Leave && watched == horizontalHeader()->viewport())
        showZonePointer(false);
    return DataGrid::eventFilter(watched, event);
}

void AdjustableDataGrid::Event_MouseMove(int x, int y)
{
    InternalMouseMove(x, y);
}

void AdjustableDataGrid::Event_Open()
{
    altCurs = false;
    emit Open();
}

bool AdjustableDataGrid::Event_MouseDown(int x, int y, bool)
{
    if (!altCurs) {
        adjusting = false;
        return mAnswers && mAnswers->MouseDown(x, y);
    }

    adjusting = true;
    int column = 0, row = -1;
    CellFromPoint(x, y, column, row);
    int left = 0, top = 0, cellWidth = 0, cellHeight = 0;
    CellBounds(column, 0, left, top, cellWidth, cellHeight);
    const int d = x - left;
    if (d <= kGrabDistance) {
        theLeftColumn = column - 1;
        theRightColumn = column;
    }
    // In a column narrow enough to be near both edges, its right edge wins.
    if (cellWidth - d <= kGrabDistance) {
        theLeftColumn = column;
        theRightColumn = column == Cols() ? column : column + 1;
    }
    startX = x;
    m_iStartLeftColSize = ColumnWidth(theLeftColumn);
    m_iStartRightColSize = ColumnWidth(theRightColumn);
    // The press belongs to the resize: no selection, no sorting.
    CancelEventAction = true;
    return true;
}

bool AdjustableDataGrid::Event_MouseDrag(int x, int y)
{
    if (!adjusting)
        return mAnswers && mAnswers->MouseDrag(x, y);

    // How far the boundary moved left of where it was grabbed, kept so that
    // neither column beside it falls below its minimum width; the right
    // column's bound has the last word.
    int d = startX - x;
    const int leftMin = ColumnMinWidth(theLeftColumn);
    if (m_iStartLeftColSize - d <= leftMin)
        d = m_iStartLeftColSize - leftMin;
    const int rightMin = ColumnMinWidth(theRightColumn);
    if (m_iStartRightColSize + d <= rightMin)
        d = rightMin - m_iStartRightColSize;

    // Over the grid's right border the column keeps the width it has.
    if (x < width() - 14) {
        const int newWidth = m_iStartLeftColSize - d;
        if (ColumnWidth(theLeftColumn) != newWidth) {
            LockDrawing(true);
            ColumnWidth(theLeftColumn, newWidth);
            LockDrawing(false);
        }
    }
    return true;
}

void AdjustableDataGrid::Event_MouseUp(int x, int y)
{
    InternalMouseMove(x, y);
    emit MouseUp(x, y);
}
