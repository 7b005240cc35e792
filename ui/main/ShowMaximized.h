#pragma once

class QWidget;

// Shows a window maximized the way the window system knows maximized
// windows: its window manager gives it the screen's available area and keeps
// its title bar, with the buttons to restore and close it, on the screen.
// Where nothing frames the window (no window manager runs), nothing would
// maximize it either: once on screen it is given the available area itself.
// Once on screen it also takes the keyboard, which no window manager would
// give it otherwise.
void ShowMaximized(QWidget& window);
