#include "wnd_Copyright.h"

#include "platform/TextStream.h"

#include <QFile>
#include <QPlainTextEdit>

wnd_Copyright::wnd_Copyright(WindowServices& services, QWidget* parent)
    : ModalWindow(services, parent)
{
    Layout();
    CreateControls();
    Event_Open();
}

void wnd_Copyright::Layout()
{
    setFixedSize(457, 431);
    setWindowTitle(QStringLiteral("Copyright"));
}

void wnd_Copyright::CreateControls()
{
    mEditField1 = new QPlainTextEdit(this);
    mEditField1->setObjectName(QStringLiteral("EditField1"));
    mEditField1->setGeometry(0, 0, 456, 411);
    mEditField1->setReadOnly(true);
    // Long lines wrap at the area's width; only the length scrolls.
    mEditField1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mEditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mEditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mEditField1->setTabChangesFocus(true);
    mEditField1->setFont(systemFont(12));
    QPalette palette = mEditField1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    // The selection shows only while the area has the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    mEditField1->setPalette(palette);
}

void wnd_Copyright::Event_Open()
{
    ReadCopyrightText();
}

namespace {

constexpr qint64 kMostBytes = 1 << 20;

} // namespace

void wnd_Copyright::ReadCopyrightText()
{
    const FolderItem file = mServices.ResourceFolder().Child(QStringLiteral("cpyright.txt"));
    // Only the directory's own text, and no more of it than a reader pages
    // through: a link could lead to any file of the computer, and a text of
    // hundreds of megabytes would hold the window while it is laid out.
    QFile opened;
    if (file.IsNull() || !mServices.DirectoryFolders().OpenInside(file.NativePath(), opened))
        return; // no copyright file of the directory's: the area stays empty
    platform::TextInputStream stream = platform::TextInputStream::Read(opened, kMostBytes);
    stream.SetEncoding(platform::Encoding::MacRoman);
    // The text goes in as the file has it; the area starts a new line at
    // each CR, LF or CR LF alike.
    mEditField1->setPlainText(stream.ReadAll());
    stream.Close();
}
