#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Where a window's top left corner goes so that the window stands in the
// middle of the main screen: each half worked out in double precision, the
// difference cut to whole pixels towards zero. A window larger than the
// screen gets a negative top or left.
QPoint CenteredTopLeft(const QSize& screen, const QSize& window);

// Moves the window's content area to the middle of the main screen, the top
// set before the left.
void CenterWindow(QWidget& window);
