#pragma once

#include <QStringList>
#include <QTableView>

class DataGridModel;

// One row of the grid as its owner fills it: the texts of its cells and the
// number the row carries for its owner (the entry's key, say).
class DataGridRow {
public:
    // The text of cell `column`, counted from 1; empty when never set.
    QString CellText(int column) const;
    void CellText(int column, const QString& text);

    double ItemData = 0;

private:
    QStringList mCells;
};

// A grid of rows that are asked for when they are first shown. The grid
// holds no data of its own: its owner sets how many columns and rows there
// are, and fills each row when the grid raises RequestRowData for it. A row
// once filled is kept until the number of rows is set again.
//
// Columns and rows are counted from 1. In the grid's own coordinates, as its
// mouse events report them, 0, 0 is the top left corner of the header row,
// which counts as row 0, and the left edge of the first visible column is
// at x = 0.
class DataGrid : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    int Cols() const;
    void Cols(int count);
    int Rows() const;
    // Setting the rows forgets every row filled so far.
    void Rows(int count);

    QString HeaderText(int column) const;
    void HeaderText(int column, const QString& text);
    int ColumnWidth(int column) const;
    void ColumnWidth(int column, int width);
    int ColumnMinWidth(int column) const;
    // The width the rows are shown in: the grid's own width less its frame
    // and its vertical scroll bar. It follows the grid's size at once, also
    // while the grid is hidden.
    int ViewportWidth() const;
    void ColumnMinWidth(int column, int width);

    // Row `row`, filled first when it has not been yet.
    const DataGridRow& Row(int row);
    // The first selected row; -1 when none is selected.
    int FirstSelectedRow() const;

    bool HasHeader() const;
    void HasHeader(bool shown);
    // While drawing is locked the grid is not repainted.
    bool LockDrawing() const { return mLockDrawing; }
    void LockDrawing(bool locked);

    // The column and row at a point of the grid; 0 for no column, -1 for no row.
    void CellFromPoint(int x, int y, int& column, int& row) const;
    // The bounds of a cell; row 0 is the column's header cell.
    void CellBounds(int column, int row, int& left, int& top, int& width, int& height) const;

    // Set to true while MouseDown runs: the grid then does nothing further
    // with that press (no selection, no header click).
    bool CancelEventAction = false;

    static constexpr int kRowHeight = 16;
    static constexpr int kHeaderHeight = 16;
    // The width and minimum width of a column nobody has sized. At its
    // narrowest a column keeps the middle of its header clickable for sorting
    // between the boundaries the user can grab, 5 pixels at either edge.
    static constexpr int kDefaultColumnWidth = 80;
    static constexpr int kDefaultMinWidth = 20;

signals:
    // Fill `Row`, row number `RowNumber`, for showing.
    void RequestRowData(int RowNumber, DataGridRow& Row);
    void SelectionChanged();
    void ColumnHeaderClick(int Column);

protected:
    // The mouse over the grid, in the grid's coordinates. A press whose
    // handler returns true is followed by its drags and its release.
    virtual bool Event_MouseDown(int x, int y, bool isRightButton);
    virtual bool Event_MouseDrag(int x, int y);
    virtual void Event_MouseUp(int x, int y);
    virtual void Event_MouseMove(int x, int y);
    virtual void Event_Open();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class DataGridModel;
    void fill(int row, DataGridRow& contents);

    DataGridModel* mModel;
    QList<int> mMinWidths;
    bool mLockDrawing = false;
    bool mOpened = false;
    bool mPressHandled = false;   // the last press goes on to drags and release
    bool mPressCancelled = false; // the grid itself never saw the last press
};
