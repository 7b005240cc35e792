/*
 * Lets the user drag the bar to move the boundary between the two areas given by AddControl, and
 * reports its first showing and the pointer's entry, presses and releases as signals. A left press
 * records how far down the bar it was grabbed. Each move then puts the bar's top at the pointer's
 * height in the parent, less that offset, so the bar does not jump under the pointer.
 */
#include "WindowSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

WindowSplitter::WindowSplitter(QWidget* parent)
    : QWidget(parent)
{
}

void WindowSplitter::AddControl(QWidget* control, bool before)
{
    (before ? mBefore : mAfter) = control;
}

void WindowSplitter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing emits Open.
    if (!mOpened) {
        mOpened = true;
        emit Open();
    }
}

void WindowSplitter::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit MouseEnter();
}

void WindowSplitter::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseDown(at.x(), at.y());
    if (event->button() == Qt::LeftButton) {
        mDragging = true;
        mGrabOffset = at.y();
    }
}

void WindowSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (mDragging)
        moveBoundary(mapToParent(event->position().toPoint()).y() - mGrabOffset);
}

void WindowSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    mDragging = false;
    const QPoint at = event->position().toPoint();
    emit MouseUp(at.x(), at.y());
}

void WindowSplitter::moveBoundary(int top)
{
    if (!mBefore || !mAfter)
        return;
    const int lowest = mBefore->y() + MinBeforeArea;
    const int afterBottom = mAfter->y() + mAfter->height();
    const int highest = afterBottom - MinAfterArea - height();
    // With too little room for both minimums, nothing moves.
    if (highest < lowest)
        return;
    // Say the before area starts at y 0, the after area ends at 300 and the bar is 5 high: tops
    // from 35 to 260 are allowed, and 10 becomes 35.
    top = std::clamp(top, lowest, highest);
    mBefore->resize(mBefore->width(), top - mBefore->y());
    move(x(), top);
    mAfter->setGeometry(mAfter->x(), top + height(), mAfter->width(), afterBottom - (top + height()));
}

void WindowSplitter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
}
