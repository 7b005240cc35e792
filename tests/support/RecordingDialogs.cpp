#include "RecordingDialogs.h"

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

bool RecordingDialogs::PrintDialog(QPrinter&)
{
    ++printDialogs;
    return printAnswers.isEmpty() ? true : printAnswers.takeFirst();
}
