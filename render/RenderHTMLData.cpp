// DATA tags: one field of one table, shown with the text written around its
// bracket, or all of the record's rows of that field as a comma-joined list.
//
// A value bracket is "<[" table "].[" field "]>"; a list bracket is
// "<,[" table "].[" field "],>".
#include "RenderHTML.h"

#include "TemplateText.h"
#include "platform/Strings.h"

using templatetext::Between;
using templatetext::kIfEnd;
using templatetext::InStr;
using templatetext::Left;
using templatetext::Mid;

namespace {

const QString kListOpen = QStringLiteral("<,[");
const QString kValueOpen = QStringLiteral("<[");
const QString kListClose = QStringLiteral("],>");
const QString kValueClose = QStringLiteral("]>");
const QString kNameMark = QStringLiteral("].[");
const QString kListJoin = QStringLiteral(", ");

} // namespace

QString RenderHTML::ProcessDataTag(const QString& text) const
{
    const templatetext::DataTagScan scan = templatetext::ScanDataTags(text);
    if (scan.first == 0)
        return {};

    QString out;
    QString previous;
    for (const templatetext::DataTag& tag : scan.tags) {
        // A tag that cannot be read as a bracket shows as it was written, so
        // that the template's author sees which one is wrong.
        QString value = tag.content;
        qint32 position = 0;
        if (OpenBracket(tag.content, position)) {
            CommaBeforeDataString(value);
        } else {
            QString table;
            QString field;
            VCursorPtr cursor; // this tag's own query, given up with the tag
            if (GetTableString(tag.content, table) && OpenAndQueryRecordset(cursor, table)
                && GetFieldString(tag.content, position, field))
                ProcessDataString(value, cursor, field, table, position);
        }
        templatetext::AppendBySeparatorRule(out, tag.separator, previous, value);
        previous = value;
    }
    if (scan.unclosedAt > 0)
        ReportError(QStringLiteral("Template Error: Unable to Find DATA end tag"));
    if (out.isEmpty())
        return {};

    // The content of a TITLEBAR tag holds no "</IF>" and so has no tail.
    qint32 tailEnd = InStr(1, text, kIfEnd);
    if (tailEnd == 0)
        return scan.lead + out;
    // An unclosed tag and whatever follows it show nothing.
    if (scan.unclosedAt > 0 && scan.unclosedAt < tailEnd)
        tailEnd = scan.unclosedAt;
    return scan.lead + out + Between(text, scan.afterLast, tailEnd);
}

bool RenderHTML::OpenBracket(const QString& content, qint32& position) const
{
    // A list bracket anywhere makes the whole tag a list, even behind a value
    // bracket.
    position = InStr(1, content, kListOpen);
    if (position > 0)
        return true;
    position = InStr(1, content, kValueOpen);
    return false;
}

void RenderHTML::CommaBeforeDataString(QString& content) const
{
    QString table;
    QString field;
    VCursorPtr cursor;
    if (!GetTableString(content, table) || !OpenAndQueryRecordset(cursor, table) || !GetFieldString(content, 0, field)
        || !cursor || !cursor->FirstRecord()) {
        content.clear();
        return;
    }
    // Rows without a readable, non-empty value leave no gap in the list.
    QString list;
    do {
        QString stored;
        if (!GetEncryptedString(field, cursor, stored, table))
            continue;
        QString plain;
        DecryptString(stored, plain);
        if (plain.isEmpty())
            continue;
        if (!list.isEmpty())
            list += kListJoin;
        list += plain;
    } while (cursor->NextRecord());
    content = list;
}

bool RenderHTML::GetFieldString(const QString& content, qint32 position, QString& field) const
{
    OpenBracket(content, position);
    const qint32 mark = InStr(position, content, kNameMark);
    if (mark == 0)
        return true; // no field part at all: the caller keeps the field it had
    const qint32 nameStart = mark + qint32(kNameMark.size());
    qint32 close = 0;
    CloseBracket(content, nameStart, close);
    // A name with no closing bracket after it has no end; it counts as missing.
    field = close > 0 ? Between(content, nameStart, close) : QString();
    if (field.isEmpty()) {
        ReportError(QStringLiteral("Error! Tag does not contain a field name.") + platform::EndOfLine() + content);
        return false;
    }
    return true;
}

void RenderHTML::ProcessDataString(QString& content, const VCursorPtr& cursor, const QString& field,
                                   const QString& table, qint32 position) const
{
    const QString prefix = Left(content, position - 1);
    QString stored;
    if (!GetEncryptedString(field, cursor, stored, table) || stored.isEmpty()) {
        // A field the entry does not fill in takes its surrounding words
        // with it.
        content.clear();
        return;
    }
    QString plain;
    DecryptString(stored, plain);
    qint32 close = 0;
    const qint32 closeLength = CloseBracket(content, position, close) ? qint32(kListClose.size())
                                                                      : qint32(kValueClose.size());
    const QString suffix = close > 0 ? Mid(content, close + closeLength) : QString();
    content = prefix + plain + suffix;
}

bool RenderHTML::GetTableString(const QString& content, QString& table) const
{
    qint32 bracket = 0;
    const qint32 nameStart = OpenBracket(content, bracket) ? bracket + qint32(kListOpen.size())
                                                           : bracket + qint32(kValueOpen.size());
    const qint32 nameEnd = InStr(nameStart, content, kNameMark);
    // A name with no "].[" after it has no end; it counts as missing.
    table = nameEnd > 0 ? Between(content, nameStart, nameEnd) : QString();
    if (table.isEmpty()) {
        ReportError(QStringLiteral("Error! TABLE tag does not contain a table name.") + platform::EndOfLine()
                    + content);
        return false;
    }
    return true;
}

bool RenderHTML::CloseBracket(const QString& content, qint32 start, qint32& position) const
{
    // A list's closing bracket wins wherever it stands, even behind a value's.
    position = InStr(start, content, kListClose);
    if (position > 0)
        return true;
    position = InStr(start, content, kValueClose);
    return false;
}
