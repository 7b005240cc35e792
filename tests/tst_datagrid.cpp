// The grid asks its owner for a row only when it shows the row, keeps what
// it was given until the rows are set again, and reports the mouse in its
// own coordinates.
#include "ui/main/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

namespace {

// The grid's owner: fills every row it is asked for and counts the asking.
class CountingSource : public QObject {
public:
    explicit CountingSource(DataGrid& grid)
    {
        connect(&grid, &DataGrid::RequestRowData, this, [this](int number, DataGridRow& row) {
            asked << number;
            row.CellText(1, QStringLiteral("row %1").arg(number));
            row.ItemData = number * 10;
        });
    }
    QList<int> asked;
};

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT

private slots:
    void asksOnlyForTheRowsOnScreen()
    {
        DataGrid grid;
        CountingSource source(grid);
        grid.resize(300, DataGrid::kHeaderHeight + 10 * DataGrid::kRowHeight + grid.horizontalScrollBar()->sizeHint().height());
        grid.Cols(2);
        grid.Rows(1000000);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents();

        const int onScreen = grid.viewport()->height() / DataGrid::kRowHeight
            + (grid.viewport()->height() % DataGrid::kRowHeight ? 1 : 0);
        QCOMPARE(source.asked.size(), onScreen);
        QCOMPARE(source.asked.first(), 1);

        // The last rows, and then the first again: only the new rows are asked for.
        source.asked.clear();
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(source.asked.size(), onScreen);
        QVERIFY(source.asked.contains(1000000));
        source.asked.clear();
        grid.verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        QCOMPARE(source.asked, QList<int>());
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("row 1"));
        QCOMPARE(source.asked, QList<int>());

        // New rows: everything is asked for again.
        grid.Rows(5);
        QCOMPARE(grid.Row(1).ItemData, 10.0);
        QCOMPARE(source.asked, QList<int>{1});
    }

    void aRowIsFilledWhenItsDataIsAskedFor()
    {
        DataGrid grid;
        CountingSource source(grid);
        grid.Rows(3);
        QCOMPARE(grid.Row(2).ItemData, 20.0);
        QCOMPARE(grid.Row(2).CellText(1), QStringLiteral("row 2"));
        QCOMPARE(source.asked, QList<int>{2});
    }

    void designShapeAndModel()
    {
        DataGrid grid;
        QCOMPARE(grid.Cols(), 3);
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(grid.FirstSelectedRow(), -1);
        QCOMPARE(grid.HasHeader(), true);
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.Cols(5);
        grid.HeaderText(5, QStringLiteral("Town"));
        QCOMPARE(grid.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Town"));
        grid.Rows(40);
        grid.Cols(2);
        grid.Rows(0);
    }

    void selectionAndHeaderClicks()
    {
        DataGrid grid;
        CountingSource source(grid);
        grid.resize(400, 200);
        grid.Cols(2);
        grid.Rows(20);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy selections(&grid, &DataGrid::SelectionChanged);
        QSignalSpy clicks(&grid, &DataGrid::ColumnHeaderClick);

        // The grid's own coordinates: the header is row 0, rows follow it.
        int column = 0, row = 0;
        grid.CellFromPoint(100, 5, column, row);
        QCOMPARE(column, 2);
        QCOMPARE(row, 0);
        grid.CellFromPoint(10, DataGrid::kHeaderHeight + 2 * DataGrid::kRowHeight + 3, column, row);
        QCOMPARE(column, 1);
        QCOMPARE(row, 3);
        int left = 0, top = 0, width = 0, height = 0;
        grid.CellBounds(2, 0, left, top, width, height);
        QCOMPARE(QRect(left, top, width, height), QRect(DataGrid::kDefaultColumnWidth, 0, DataGrid::kDefaultColumnWidth, 16));
        grid.CellBounds(1, 3, left, top, width, height);
        QCOMPARE(QRect(left, top, width, height), QRect(0, 16 + 32, DataGrid::kDefaultColumnWidth, 16));

        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, 2 * DataGrid::kRowHeight + 3));
        QCOMPARE(grid.FirstSelectedRow(), 3);
        QCOMPARE(selections.size(), 1);

        QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(100, 5));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().toInt(), 2);
        // The header click does not change the selection.
        QCOMPARE(grid.FirstSelectedRow(), 3);
    }

    // Hidden while it has the keyboard, the grid passes the keyboard on and
    // selects nothing; shown again, a Tab in it still goes to the first row.
    void hidingTheGridWithTheKeyboardSelectsNothing()
    {
        QWidget window;
        auto* grid = new DataGrid(&window);
        auto* next = new QPushButton(QStringLiteral("Next"), &window);
        next->move(0, 220);
        grid->resize(400, 200);
        grid->Cols(2);
        grid->Rows(20);
        window.resize(400, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy selections(grid, &DataGrid::SelectionChanged);
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(QApplication::focusWidget(), grid);

        grid->hide();
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(grid->FirstSelectedRow(), -1);
        QCOMPARE(selections.size(), 0);

        grid->show();
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(grid->FirstSelectedRow(), 1);
        QCOMPARE(selections.size(), 1);
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
