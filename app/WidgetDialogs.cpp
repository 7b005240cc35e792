/*
 * Shows the program's dialogs as Qt widgets, each modal over whichever window is active, and hands
 * web addresses and files to the desktop to open.
 */
#include "WidgetDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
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
    // True only when the user accepts; the printer then carries the settings chosen in the dialog.
    return dialog.exec() == QDialog::Accepted;
}

bool WidgetDialogs::Launch(const FolderItem& file)
{
    // A null item returns false without asking the desktop to open anything.
    return !file.IsNull() && QDesktopServices::openUrl(QUrl::fromLocalFile(file.NativePath()));
}

FolderItem WidgetDialogs::TemporaryFolder()
{
    return FolderItem(QDir::tempPath());
}
