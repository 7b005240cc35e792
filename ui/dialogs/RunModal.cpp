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
        if (control && control->isVisible() && control->window() == owner)
            control->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
}
