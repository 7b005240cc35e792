#pragma once

#include "ui/main/AdjustableDataGrid.h"

#include <QCursor>
#include <QHeaderView>
#include <QtTest>

// The user's mouse over a result grid, at points in the grid's own
// coordinates: the header row above, the rows below.

// The part of the grid that receives the mouse at a point of the grid.
inline QWidget* areaAt(AdjustableDataGrid& grid, QPoint at)
{
    if (grid.HasHeader() && at.y() < grid.horizontalHeader()->height())
        return grid.horizontalHeader()->viewport();
    return grid.viewport();
}

// The pointer comes to rest at a point of the grid, no button held.
inline void hover(AdjustableDataGrid& grid, QPoint at)
{
    QWidget* area = areaAt(grid, at);
    const QPoint local = area->mapFrom(&grid, at);
    // The pointer reports nothing when it is put where it already is.
    if (QCursor::pos() == area->mapToGlobal(local))
        QTest::mouseMove(area, local + QPoint(0, 1));
    QTest::mouseMove(area, local);
}

// A press, its drags and its release, all reported by the area pressed, as
// the mouse stays with the widget it was pressed on.
class Gesture {
public:
    Gesture(AdjustableDataGrid& grid, QPoint at) : mGrid(grid), mArea(areaAt(grid, at))
    {
        QTest::mousePress(mArea, Qt::LeftButton, {}, local(at));
        mLast = at;
    }
    // A failed check must not leave the button held for the next test.
    ~Gesture()
    {
        if (!mReleased)
            release(mLast);
    }
    void dragTo(QPoint at)
    {
        QTest::mouseMove(mArea, local(at));
        mLast = at;
    }
    void release(QPoint at)
    {
        QTest::mouseRelease(mArea, Qt::LeftButton, {}, local(at));
        mReleased = true;
    }

private:
    QPoint local(QPoint at) const { return mArea->mapFrom(&mGrid, at); }
    AdjustableDataGrid& mGrid;
    QWidget* mArea;
    QPoint mLast;
    bool mReleased = false;
};
