#include "WidgetDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

void WidgetDialogs::MsgBox(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void WidgetDialogs::MessageDialog(const QString& title, const QString& message)
{
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowTitle(title);
    box.exec();
}

bool WidgetDialogs::OpenURL(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

bool WidgetDialogs::PrintDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
