#pragma once

class QDialog;

// Shows `dialog` modally and returns its result once it has closed. The
// window the dialog belongs to (its parent's window, or else the window
// that was active) then takes the keyboard back, with the control in it
// that had the keyboard before, or the one handed it while the dialog was
// up. Without a window manager nobody else does:
// the keyboard would go to the screen's root, and every shortcut would be
// lost until the user clicked the window.
//
// A dialog that deletes itself on closing may be gone when this returns.
int RunModal(QDialog& dialog);
