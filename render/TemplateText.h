#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// The renderer scans its template the way the template's authors count: the
// first character of a text is at position 1, and position 0 means "not
// there". These helpers keep that counting in one place so that the scanning
// code reads position for position like the rules it follows, and so that no
// caller ever turns a 1-based position into a Qt index by hand.
namespace templatetext {

// The template's tags, in the upper case in which templates write them.
inline const QString kHtmlEnd = QStringLiteral("</HTML>");
inline const QString kIf = QStringLiteral("<IF>");
inline const QString kIfEnd = QStringLiteral("</IF>");
inline const QString kTitleBar = QStringLiteral("<TITLEBAR>");
inline const QString kTitleBarEnd = QStringLiteral("</TITLEBAR>");
inline const QString kRelTable = QStringLiteral("<RELTABLE>");
inline const QString kRelTableEnd = QStringLiteral("</RELTABLE>");
inline const QString kData = QStringLiteral("<DATA>");
inline const QString kDataEnd = QStringLiteral("</DATA>");

// The position (1-based) of the first occurrence of `find` that begins at or
// after position `start`, or 0 when there is none. A start below 1 searches
// from the first character; a start past the end finds nothing.
inline qint32 InStr(qint32 start, const QString& text, QStringView find)
{
    if (start < 1)
        start = 1;
    if (start > text.size())
        return 0;
    const qsizetype index = text.indexOf(find, start - 1);
    return index < 0 ? 0 : qint32(index + 1);
}

// The `length` characters from position `start` on. A length below 1, or a
// start past the end, gives the empty text; a start below 1 counts from the
// first character; the piece never runs past the end of the text.
inline QString Mid(const QString& text, qint32 start, qint32 length)
{
    if (start < 1)
        start = 1;
    if (length < 1 || start > text.size())
        return {};
    return text.mid(start - 1, length);
}

// Everything from position `start` to the end.
inline QString Mid(const QString& text, qint32 start)
{
    if (start < 1)
        start = 1;
    if (start > text.size())
        return {};
    return text.mid(start - 1);
}

// The first `count` characters (none for a count below 1).
inline QString Left(const QString& text, qint32 count)
{
    return count < 1 ? QString() : text.left(count);
}

// The text between two positions: from `from` up to, not including, `to`.
inline QString Between(const QString& text, qint32 from, qint32 to)
{
    return Mid(text, from, to - from);
}

// The texts one after the other. A page's values may be megabytes long, and
// a page is made of pieces inside pieces: a text among empty ones comes back
// shared, not copied, and several are copied once, into a text of their
// joint size with room for `spare` characters more.
inline QString Joined(const QList<QString>& texts, qsizetype spare = 0)
{
    const QString* only = nullptr;
    qsizetype size = 0;
    int shown = 0;
    for (const QString& text : texts) {
        if (!text.isEmpty()) {
            only = &text;
            size += text.size();
            ++shown;
        }
    }
    if (shown < 2)
        return only ? *only : QString();
    QString joined;
    joined.reserve(size + spare);
    for (const QString& text : texts)
        joined += text;
    return joined;
}

// How the value of one DATA tag joins the values before it. A value that is
// empty adds nothing, not even the text in front of it. Text in front that
// holds a comma is a list separator: it is shown only between two values, so
// it is dropped when nothing stood before it. `out` is a text, or a list of
// the pieces to be joined.
template <typename Out>
inline void AppendBySeparatorRule(Out& out, const QString& separator, const QString& previous, const QString& value)
{
    if (value.isEmpty())
        return;
    if (!separator.contains(u',') || !previous.isEmpty())
        out += separator;
    out += value;
}

// Where the tags of one kind stand in a text ("<IF>" to "</IF>", say),
// found in one pass: each tag's end is looked for after its start, and the
// next tag after that end, so the scan only moves forward; a tag that is
// never closed ends it.
struct TagSpan {
    qint32 start;        // of the start tag
    qint32 contentStart; // just after the start tag
    qint32 end;          // of the end tag
    qint32 after;        // just after the end tag
};

struct TagScan {
    qint32 first = 0;      // position of the first start tag, 0 when there is none
    QString lead;          // the text before it
    QList<TagSpan> tags;   // the closed tags, in order
    qint32 unclosedAt = 0; // a start tag with no end tag after it, where the scan stopped
};

inline TagScan ScanTags(const QString& text, const QString& startTag, const QString& endTag)
{
    TagScan scan;
    scan.first = InStr(1, text, startTag);
    scan.lead = Left(text, scan.first - 1);
    qint32 at = scan.first;
    while (at > 0) {
        const qint32 contentStart = at + qint32(startTag.size());
        const qint32 end = InStr(contentStart, text, endTag);
        if (end == 0) {
            scan.unclosedAt = at;
            break;
        }
        const qint32 after = end + qint32(endTag.size());
        scan.tags.append({at, contentStart, end, after});
        at = InStr(after, text, startTag);
    }
    return scan;
}

// The DATA tags of a text, found in one pass.
struct DataTag {
    QString separator; // the text since the previous tag's end; empty for the first tag
    QString content;   // the text between "<DATA>" and its "</DATA>"
};

struct DataTagScan {
    qint32 first = 0;      // position of the first "<DATA>", 0 when there is none
    QString lead;          // the text before the first "<DATA>"
    QList<DataTag> tags;   // the closed tags, in order
    qint32 afterLast = 1;  // just after the last "</DATA>"; 1 when no tag is closed
    qint32 unclosedAt = 0; // a "<DATA>" with no "</DATA>" after it, where the scan stopped
};

inline DataTagScan ScanDataTags(const QString& text)
{
    const TagScan tags = ScanTags(text, kData, kDataEnd);
    DataTagScan scan{tags.first, tags.lead, {}, 1, tags.unclosedAt};
    for (const TagSpan& tag : tags.tags) {
        const QString separator = scan.tags.isEmpty() ? QString() : Between(text, scan.afterLast, tag.start);
        scan.tags.append({separator, Between(text, tag.contentStart, tag.end)});
        scan.afterLast = tag.after;
    }
    return scan;
}

} // namespace templatetext
