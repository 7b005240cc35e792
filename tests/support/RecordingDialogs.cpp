/*
 * Records each dialog request instead of showing anything. The constructor installs the object as
 * the platform dialogs and the destructor uninstalls it, so requests are captured while an
 * instance lives. Messages and dialogs also record the pointer showing at that moment.
 */
#include "RecordingDialogs.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The pointer the program shows over its windows.
Qt::CursorShape shownPointer()
{
    const QCursor* pointer = QGuiApplication::overrideCursor();
    // SetMouseCursor works through the override cursor, so when there is no override the program
    // is showing the arrow.
    return pointer ? pointer->shape() : Qt::ArrowCursor;
}

} // namespace

RecordingDialogs::RecordingDialogs()
{
    platform::Dialogs::install(this);
}

RecordingDialogs::~RecordingDialogs()
{
    platform::Dialogs::install(nullptr);
}

void RecordingDialogs::MsgBox(const QString& text)
{
    messages << text;
    pointers << shownPointer();
}

void RecordingDialogs::MessageDialog(const QString& title, const QString& message)
{
    dialogs << title + u'|' + message;
    pointers << shownPointer();
}

bool RecordingDialogs::OpenURL(const QString& url)
{
    openedUrls << url;
    return true;
}

bool RecordingDialogs::PrintDialog(QPrinter& printer)
{
    ++printDialogs;
    // Queued answers are used from the front. For example, with printAnswers {false}, the first
    // dialog is refused and every later one is accepted.
    const bool answer = printAnswers.isEmpty() ? true : printAnswers.takeFirst();
    if (answer && preparePrinter)
        preparePrinter(printer);
    return answer;
}

bool RecordingDialogs::Launch(const FolderItem& file)
{
    launched << file.AbsolutePath();
    return true;
}

FolderItem RecordingDialogs::TemporaryFolder()
{
    // Falls back to the system's temporary folder while no folder is set.
    return temporaryFolder.IsNull() ? SystemTemporaryFolder() : temporaryFolder;
}

void RecordingDialogs::SetSelection(const QString& text)
{
    selections << text;
}
