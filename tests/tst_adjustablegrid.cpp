// The user widens and narrows the result grid's columns by dragging a column
// boundary in its header: the pointer shows where a boundary can be grabbed,
// a grabbing press neither selects nor sorts, and the drag keeps both columns
// beside the boundary at their minimum widths.
#include "support/GridMouse.h"

#include "app/Cursors.h"
#include "ui/main/AdjustableDataGrid.h"

#include <QHeaderView>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

// A height inside the header row.
constexpr int kInHeader = 8;

// A top-level grid, 400 pixels wide, with columns of these widths and 20 rows.
std::unique_ptr<AdjustableDataGrid> shownGrid(const QList<int>& widths, int height = 200)
{
    auto grid = std::make_unique<AdjustableDataGrid>(nullptr);
    grid->resize(400, height);
    grid->Cols(int(widths.size()));
    for (int column = 1; column <= widths.size(); ++column)
        grid->ColumnWidth(column, widths[column - 1]);
    grid->Rows(20);
    grid->show();
    if (!QTest::qWaitForWindowExposed(grid.get()))
        return nullptr;
    return grid;
}

QList<int> widthsOf(const AdjustableDataGrid& grid)
{
    QList<int> widths;
    for (int column = 1; column <= grid.Cols(); ++column)
        widths << grid.ColumnWidth(column);
    return widths;
}

// The pointer the user sees over the grid's window.
QCursor shownPointer(const AdjustableDataGrid& grid)
{
    return grid.windowHandle()->cursor();
}

bool isAdjustPointer(const QCursor& pointer)
{
    const QCursor adjust = *Cursors::adjust();
    return pointer.shape() == adjust.shape() && pointer.pixmap().cacheKey() == adjust.pixmap().cacheKey()
        && pointer.hotSpot() == adjust.hotSpot();
}

// What the grid's users heard of the mouse.
struct Listener final : AdjustableDataGrid::MouseAnswers {
    explicit Listener(AdjustableDataGrid& grid, bool claimPresses = false) : mClaimPresses(claimPresses)
    {
        grid.SetMouseAnswers(this);
        QObject::connect(&grid, &AdjustableDataGrid::MouseUp, &grid, [this](int x, int y) { ups << QPoint(x, y); });
    }
    bool MouseDown(int x, int y) override
    {
        downs << QPoint(x, y);
        return mClaimPresses;
    }
    bool MouseDrag(int x, int y) override
    {
        drags << QPoint(x, y);
        return true;
    }
    QList<QPoint> downs, drags, ups;

private:
    bool mClaimPresses;
};

} // namespace

class TestAdjustableGrid : public QObject {
    Q_OBJECT

private slots:
    void zonesLieAlongTheBoundariesInTheHeader_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("inZone");

        // Columns 90, 60, 100 and 139 wide: boundaries at 90, 150, 250 and 389,
        // the grid 400 wide, so no zone from x = 385 on.
        QTest::newRow("on a boundary") << 200 << QPoint(90, kInHeader) << true;
        QTest::newRow("5 left of a boundary") << 200 << QPoint(85, kInHeader) << true;
        QTest::newRow("6 left of a boundary") << 200 << QPoint(84, kInHeader) << false;
        QTest::newRow("5 right of a boundary") << 200 << QPoint(95, kInHeader) << true;
        QTest::newRow("6 right of a boundary") << 200 << QPoint(96, kInHeader) << false;
        QTest::newRow("mid column") << 200 << QPoint(120, kInHeader) << false;
        QTest::newRow("first column's left edge") << 200 << QPoint(5, kInHeader) << false;
        QTest::newRow("top of the header") << 200 << QPoint(153, 0) << true;
        QTest::newRow("bottom of the header") << 200 << QPoint(153, 15) << true;
        QTest::newRow("first data row") << 200 << QPoint(153, 16) << false;
        QTest::newRow("data row inside the band") << 200 << QPoint(153, 18) << false;
        QTest::newRow("data row below the band") << 200 << QPoint(153, 40) << false;
        QTest::newRow("16 from the right border") << 200 << QPoint(384, kInHeader) << true;
        QTest::newRow("15 from the right border") << 200 << QPoint(385, kInHeader) << false;
        QTest::newRow("16 from the bottom border") << 30 << QPoint(153, 14) << true;
        QTest::newRow("15 from the bottom border") << 30 << QPoint(153, 15) << false;
    }

    void zonesLieAlongTheBoundariesInTheHeader()
    {
        QFETCH(int, height);
        QFETCH(QPoint, at);
        QFETCH(bool, inZone);
        auto grid = shownGrid({90, 60, 100, 139}, height);
        QVERIFY(grid);

        // From the middle of a column, and from a boundary: the pointer
        // follows the zone whichever way it comes.
        hover(*grid, QPoint(120, kInHeader));
        QCOMPARE(grid->altCurs, false);
        hover(*grid, at);
        QCOMPARE(grid->altCurs, inZone);
        QCOMPARE(isAdjustPointer(shownPointer(*grid)), inZone);

        hover(*grid, QPoint(153, 4));
        QCOMPARE(grid->altCurs, true);
        QVERIFY(isAdjustPointer(shownPointer(*grid)));
        hover(*grid, at);
        QCOMPARE(grid->altCurs, inZone);
        if (inZone)
            QVERIFY(isAdjustPointer(shownPointer(*grid)));
        else
            QCOMPARE(shownPointer(*grid).shape(), Qt::ArrowCursor);
        QCOMPARE(grid->adjusting, false);
    }

    void leavingTheHeaderFromAZoneBringsBackTheArrow_data()
    {
        QTest::addColumn<QPoint>("at");
        // The grid is 400 by 200; its scroll bars are 14 pixels thick.
        QTest::newRow("vertical scroll bar") << QPoint(392, 8);
        QTest::newRow("corner") << QPoint(392, 192);
    }

    void leavingTheHeaderFromAZoneBringsBackTheArrow()
    {
        QFETCH(QPoint, at);
        auto grid = shownGrid({90, 60, 100, 139});
        QVERIFY(grid);
        hover(*grid, QPoint(384, kInHeader));
        QVERIFY(isAdjustPointer(shownPointer(*grid)));

        const QPoint global = grid->mapToGlobal(at);
        QCursor::setPos(global);
        QCoreApplication::processEvents();
        QCOMPARE(QCursor::pos(), global);
        QCOMPARE(grid->altCurs, false);
        QCOMPARE(shownPointer(*grid).shape(), Qt::ArrowCursor);
    }

    void aDragResizesTheColumnLeftOfTheGrabbedBoundary_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("minWidths");
        QTest::addColumn<int>("pressX");
        QTest::addColumn<QList<int>>("dragXs");
        QTest::addColumn<int>("leftColumn");
        QTest::addColumn<int>("rightColumn");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<bool>("inZoneAfterRelease");

        const QList<int> widths{90, 60, 100, 80};
        const QList<int> minimums{20, 20, 20, 20};
        // Column 3 starts at 150: a press at 153 grabs the boundary of 2 and 3.
        QTest::newRow("widen by 40") << widths << minimums << 153 << QList<int>{193} << 2 << 3
                                     << QList<int>{90, 100, 100, 80} << true;
        // Farther from the boundary than the header itself would take as a
        // handle: there, a press that reached the header would sort.
        QTest::newRow("5 right of the boundary") << widths << minimums << 155 << QList<int>{195} << 2 << 3
                                                 << QList<int>{90, 100, 100, 80} << true;
        QTest::newRow("5 left of the boundary") << widths << minimums << 145 << QList<int>{185} << 2 << 3
                                                << QList<int>{90, 100, 100, 80} << true;
        QTest::newRow("a click") << widths << minimums << 155 << QList<int>{155} << 2 << 3 << widths << true;
        QTest::newRow("widen up to the right column's minimum")
            << widths << QList<int>{20, 20, 80, 20} << 153 << QList<int>{193} << 2 << 3
            << QList<int>{90, 80, 100, 80} << false;
        QTest::newRow("narrow down to the column's minimum")
            << widths << minimums << 153 << QList<int>{103} << 2 << 3 << QList<int>{90, 20, 100, 80} << false;
        QTest::newRow("narrow down to a larger minimum")
            << widths << QList<int>{20, 50, 20, 20} << 153 << QList<int>{103} << 2 << 3
            << QList<int>{90, 50, 100, 80} << false;
        // Both bounds broken at once: the right column's has the last word.
        QTest::newRow("conflicting minimums")
            << widths << QList<int>{20, 70, 95, 20} << 153 << QList<int>{158} << 2 << 3
            << QList<int>{90, 65, 100, 80} << true;
        QTest::newRow("back where it started")
            << widths << minimums << 153 << QList<int>{193, 153} << 2 << 3 << widths << true;
        // The grid is 400 wide: from x = 386 on the width stays as it was.
        QTest::newRow("14 from the right border")
            << widths << minimums << 153 << QList<int>{193, 386} << 2 << 3 << QList<int>{90, 100, 100, 80} << false;
        QTest::newRow("15 from the right border")
            << widths << minimums << 153 << QList<int>{193, 385} << 2 << 3 << QList<int>{90, 140, 100, 80} << false;
        // The last column ends at 330; it can grow by its width less its minimum.
        QTest::newRow("last column's right edge")
            << widths << QList<int>{20, 20, 20, 50} << 327 << QList<int>{367} << 4 << 4
            << QList<int>{90, 60, 100, 110} << false;
        QTest::newRow("last column narrowed")
            << widths << minimums << 327 << QList<int>{307} << 4 << 4 << QList<int>{90, 60, 100, 60} << true;
        // Column 3 spans 150 to 158: a press near both its edges takes its right one.
        QTest::newRow("narrow column")
            << QList<int>{90, 60, 8, 80} << minimums << 153 << QList<int>{173} << 3 << 4
            << QList<int>{90, 60, 28, 80} << true;
    }

    void aDragResizesTheColumnLeftOfTheGrabbedBoundary()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, minWidths);
        QFETCH(int, pressX);
        QFETCH(QList<int>, dragXs);
        QFETCH(int, leftColumn);
        QFETCH(int, rightColumn);
        QFETCH(QList<int>, expected);
        QFETCH(bool, inZoneAfterRelease);
        auto grid = shownGrid(widths);
        QVERIFY(grid);
        for (int column = 1; column <= minWidths.size(); ++column)
            grid->ColumnMinWidth(column, minWidths[column - 1]);
        Listener listener(*grid, true);
        QSignalSpy clicks(grid.get(), &DataGrid::ColumnHeaderClick);
        QSignalSpy selections(grid.get(), &DataGrid::SelectionChanged);

        hover(*grid, QPoint(pressX, kInHeader));
        QVERIFY(grid->altCurs);
        Gesture gesture(*grid, QPoint(pressX, kInHeader));
        QCOMPARE(grid->adjusting, true);
        QCOMPARE(grid->theLeftColumn, leftColumn);
        QCOMPARE(grid->theRightColumn, rightColumn);
        QCOMPARE(grid->startX, pressX);
        QCOMPARE(grid->m_iStartLeftColSize, widths[leftColumn - 1]);
        QCOMPARE(grid->m_iStartRightColSize, widths[rightColumn - 1]);
        for (int x : dragXs)
            gesture.dragTo(QPoint(x, kInHeader));
        QCOMPARE(widthsOf(*grid), expected);
        // The drags keep the resize pointer, wherever the pointer goes.
        QVERIFY(isAdjustPointer(shownPointer(*grid)));

        gesture.release(QPoint(dragXs.last(), kInHeader));
        QCOMPARE(widthsOf(*grid), expected);
        QCOMPARE(grid->altCurs, inZoneAfterRelease);
        if (inZoneAfterRelease)
            QVERIFY(isAdjustPointer(shownPointer(*grid)));
        else
            QCOMPARE(shownPointer(*grid).shape(), Qt::ArrowCursor);
        QCOMPARE(grid->adjusting, true);

        // The resize was the grid's own business: no sorting, no selection,
        // no press or drag passed on; the release is.
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(selections.size(), 0);
        QCOMPARE(grid->FirstSelectedRow(), -1);
        QCOMPARE(listener.downs, QList<QPoint>());
        QCOMPARE(listener.drags, QList<QPoint>());
        QCOMPARE(listener.ups, QList<QPoint>{QPoint(dragXs.last(), kInHeader)});
    }

    void aDragResizesWithDrawingLocked()
    {
        auto grid = shownGrid({90, 60, 100, 80});
        QVERIFY(grid);
        QList<QPair<int, bool>> resizes; // new width, drawing locked
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, grid.get(),
                [&](int, int, int newSize) { resizes << qMakePair(newSize, grid->LockDrawing()); });

        hover(*grid, QPoint(153, kInHeader));
        Gesture gesture(*grid, QPoint(153, kInHeader));
        for (int x : {153, 193, 193, 390, 173})
            gesture.dragTo(QPoint(x, kInHeader));
        gesture.release(QPoint(173, kInHeader));

        QCOMPARE(resizes, (QList<QPair<int, bool>>{{100, true}, {80, true}}));
        QCOMPARE(grid->LockDrawing(), false);
        QVERIFY(grid->updatesEnabled());
    }

    void aPressOutsideEveryZoneReachesTheGridAndItsUsers()
    {
        auto grid = shownGrid({90, 60, 100, 80});
        QVERIFY(grid);
        QSignalSpy clicks(grid.get(), &DataGrid::ColumnHeaderClick);
        QSignalSpy selections(grid.get(), &DataGrid::SelectionChanged);

        // A resize first, so that the grid was adjusting before.
        hover(*grid, QPoint(153, kInHeader));
        Gesture resize(*grid, QPoint(153, kInHeader));
        resize.dragTo(QPoint(163, kInHeader));
        resize.release(QPoint(163, kInHeader));
        const QList<int> resized{90, 70, 100, 80};
        QCOMPARE(widthsOf(*grid), resized);

        // Nobody listens: the press still sorts, and nothing is resized.
        hover(*grid, QPoint(120, kInHeader));
        QCOMPARE(grid->altCurs, false);
        Gesture unheard(*grid, QPoint(120, kInHeader));
        QCOMPARE(grid->adjusting, false);
        unheard.dragTo(QPoint(140, kInHeader));
        unheard.release(QPoint(140, kInHeader));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.takeFirst().first().toInt(), 2);
        QCOMPARE(widthsOf(*grid), resized);

        // A listener that claims the press hears its drags and its release,
        // and the grid sorts all the same.
        Listener listener(*grid, true);
        hover(*grid, QPoint(200, kInHeader));
        Gesture header(*grid, QPoint(200, kInHeader));
        header.dragTo(QPoint(230, kInHeader));
        header.release(QPoint(230, kInHeader));
        QCOMPARE(listener.downs, QList<QPoint>{QPoint(200, kInHeader)});
        QCOMPARE(listener.drags, QList<QPoint>{QPoint(230, kInHeader)});
        QCOMPARE(listener.ups, QList<QPoint>{QPoint(230, kInHeader)});
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().toInt(), 3);
        QCOMPARE(widthsOf(*grid), resized);

        // A press on the rows selects.
        const QPoint onRow3(120, 16 + 2 * 16 + 5);
        hover(*grid, onRow3);
        Gesture row(*grid, onRow3);
        row.release(onRow3);
        QCOMPARE(selections.size(), 1);
        QCOMPARE(grid->FirstSelectedRow(), 3);
        QCOMPARE(listener.downs.last(), onRow3);
    }

    void withTheHeaderHiddenNoPointIsInAZone()
    {
        auto grid = shownGrid({90, 60, 100, 80});
        QVERIFY(grid);
        QCOMPARE(grid->HeaderHeight(), 16);
        grid->HasHeader(false);
        QCOMPARE(grid->HeaderHeight(), 0);
        QCOMPARE(grid->viewport()->y(), 0);
        QSignalSpy selections(grid.get(), &DataGrid::SelectionChanged);

        // The rows now start at the top: the band of y <= 2 holds only rows.
        for (const QPoint at : {QPoint(150, 1), QPoint(153, 2), QPoint(147, 0)}) {
            hover(*grid, at);
            QCOMPARE(grid->altCurs, false);
        }
        Gesture press(*grid, QPoint(153, 2));
        press.release(QPoint(153, 2));
        QCOMPARE(grid->adjusting, false);
        QCOMPARE(selections.size(), 1);
        QCOMPARE(grid->FirstSelectedRow(), 1);
    }

    void openingClearsThePointerStateAndTellsTheUsers()
    {
        AdjustableDataGrid grid(nullptr);
        int opened = 0;
        bool altCursWhenOpened = true;
        QObject::connect(&grid, &AdjustableDataGrid::Open, &grid, [&] {
            altCursWhenOpened = grid.altCurs;
            ++opened;
        });
        grid.altCurs = true;
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(opened, 1);
        QCOMPARE(altCursWhenOpened, false);
    }
};

QTEST_MAIN(TestAdjustableGrid)
#include "tst_adjustablegrid.moc"
