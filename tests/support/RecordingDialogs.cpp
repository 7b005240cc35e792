#include "RecordingDialogs.h"

#include <QDir>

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
}

void RecordingDialogs::MessageDialog(const QString& title, const QString& message)
{
    dialogs << title + u'|' + message;
}

bool RecordingDialogs::OpenURL(const QString& url)
{
    openedUrls << url;
    return true;
}

bool RecordingDialogs::PrintDialog(QPrinter& printer)
{
    ++printDialogs;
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
    return temporaryFolder.IsNull() ? FolderItem(QDir::tempPath()) : temporaryFolder;
}
