#include "WidgetDialogs.h"

#include "RunModal.h"
#include "platform/Strings.h"
#include "render/FileURLConverter.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

namespace {

// A message box shows at most this many lines: one taller than the screen
// would hide its own button.
constexpr int kShownMessageLines = 40;

// The beginning of a message, which may carry a value of the directory's,
// megabytes long or of many lines.
QString shownMessage(const QString& text)
{
    const QString shown = platform::ShownText(text, platform::kShownMessageCharacters);
    qsizetype end = -1;
    for (int line = 0; line < kShownMessageLines; ++line) {
        end = shown.indexOf(u'\n', end + 1);
        if (end < 0)
            return shown;
    }
    return shown.left(end) + QChar(0x2026);
}

// A message shown before any window is open (the start sequence reports
// into the splash screen's time) must not count as the program's last
// window: dismissing it would end the program.
void showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, platform::ShownText(title), shownMessage(text), QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowTitle(platform::ShownText(title));
    box.setAttribute(Qt::WA_QuitOnClose, false);
    RunModal(box);
}

// What the system's opener gets for a URL the program hands over: the
// program names its files as URLs of their volume, and sometimes by plain
// path; the desktop knows both as local files.
QUrl systemUrl(const QString& url)
{
    if (url.startsWith(QStringLiteral("file://localhost/Volumes/"), Qt::CaseInsensitive)) {
        const FileURLConverter converter(url, true);
        if (!converter.File.IsNull())
            return QUrl::fromLocalFile(converter.File.NativePath());
    }
    if (QDir::isAbsolutePath(url))
        return QUrl::fromLocalFile(url);
    return QUrl(url);
}

} // namespace

void WidgetDialogs::MsgBox(const QString& text)
{
    showMessageBox(QMessageBox::NoIcon, QString(), text);
}

void WidgetDialogs::MessageDialog(const QString& title, const QString& message)
{
    showMessageBox(QMessageBox::Information, title, message);
}

bool WidgetDialogs::OpenURL(const QString& url)
{
    return QDesktopServices::openUrl(systemUrl(url));
}

bool WidgetDialogs::PrintDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    return RunModal(dialog) == QDialog::Accepted;
}

bool WidgetDialogs::Launch(const FolderItem& file)
{
    return !file.IsNull() && QDesktopServices::openUrl(QUrl::fromLocalFile(file.NativePath()));
}

FolderItem WidgetDialogs::TemporaryFolder()
{
    return SystemTemporaryFolder();
}

void WidgetDialogs::SetSelection(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
}
