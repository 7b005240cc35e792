/*
 * Works out the top left corner that centres a window on the primary screen and moves the window
 * there; with no primary screen nothing moves.
 */
#include "CenterWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint CenteredTopLeft(const QSize& screen, const QSize& window)
{
    // Screen 1920×1080, window 801×601: top is int(540 − 300.5) = 239 and left is int(960 − 400.5)
    // = 559.
    const int top = int(screen.height() / 2.0 - window.height() / 2.0);
    const int left = int(screen.width() / 2.0 - window.width() / 2.0);
    return {left, top};
}

void CenterWindow(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint corner = CenteredTopLeft(screen->size(), window.size());
    QRect area = window.geometry();
    area.moveTop(corner.y());
    area.moveLeft(corner.x());
    window.setGeometry(area);
}
