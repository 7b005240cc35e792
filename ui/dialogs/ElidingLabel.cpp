#include "ElidingLabel.h"

#include <QEvent>
#include <QFontMetrics>

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidingLabel::SetWholeText(const QString& text)
{
    mWhole = text;
    elide();
}

void ElidingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidingLabel::elide()
{
    // The room the label draws its text in: its width less its frame and
    // margins, as QLabel lays it out.
    const int room = contentsRect().width() - 2 * margin();
    // A single line: the user reads one line of the text, whatever line
    // ends it holds.
    QString line = mWhole;
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    const QString shown = fontMetrics().elidedText(line, Qt::ElideRight, std::max(room, 0));
    if (shown != text())
        setText(shown);
}
