#include "RunModal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

int RunModal(QDialog& dialog)
{
    QWidget* parent = dialog.parentWidget();
    const QPointer<QWidget> owner = parent ? parent->window() : QApplication::activeWindow();
    const QPointer<QWidget> control = owner ? owner->focusWidget() : nullptr;

    const int result = dialog.exec();

    if (owner && owner->isVisible()) {
        owner->activateWindow();
        // A control handed the keyboard while the dialog was up (the grid,
        // filled with the result of a search) keeps it.
        QWidget* const handed = owner->focusWidget();
        QWidget* const back = handed && handed != control && handed->isVisible() ? handed : control.data();
        if (back && back->isVisible() && back->window() == owner)
            back->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
}
