// RELTABLE tags: the rows that a record owns in a related table (every row
// whose _IKEY is the record's), each shown with the tag's content, one after
// the other.
#include "RenderHTML.h"

#include "TemplateText.h"
#include "platform/Strings.h"

using templatetext::Between;
using templatetext::kRelTable;
using templatetext::kRelTableEnd;
using templatetext::kIfEnd;
using templatetext::InStr;
using templatetext::Left;

namespace {

} // namespace

QString RenderHTML::ProcessRelTableTag(const QString& text) const
{
    qint32 tagStart = InStr(1, text, kRelTable);
    const QString lead = Left(text, tagStart - 1);
    // One rows text for all the block's RELTABLE tags: the rows of a later
    // tag follow those of the earlier ones, and a row's tail depends on
    // whether anything of the block has been shown yet.
    QString rows;
    QString result;
    qint32 afterLastTag = 0;
    while (tagStart > 0) {
        const qint32 contentStart = tagStart + qint32(kRelTable.size());
        const qint32 tagEnd = InStr(contentStart, text, kRelTableEnd);
        if (tagEnd == 0) {
            // The tags before it stand; the scan never comes back.
            ReportError(QStringLiteral("Template Error: Unable to Find RELTABLE end tag"));
            break;
        }
        afterLastTag = tagEnd + qint32(kRelTableEnd.size());
        const QString content = Between(text, contentStart, afterLastTag);
        QString table;
        if (GetTableString(content, table)) {
            VCursorPtr cursor; // this tag's own query, given up with the tag
            if (!OpenAndQueryRecordset(cursor, table)) {
                // A block that cannot show all its rows shows none of them.
                ReportError(QStringLiteral("Could not open table for detail display."));
                return {};
            }
            MoveThroughRelTableRecords(content, cursor, table, rows);
            if (!rows.isEmpty())
                result = lead + rows;
        }
        tagStart = InStr(afterLastTag, text, kRelTable);
    }
    if (afterLastTag > 0)
        ValidateRelTableString(text, afterLastTag, kIfEnd, rows, result);
    return result;
}

void RenderHTML::MoveThroughRelTableRecords(const QString& content, const VCursorPtr& cursor, const QString& table,
                                            QString& rows) const
{
    const templatetext::DataTagScan scan = templatetext::ScanDataTags(content);
    // The row tail runs up to the "</RELTABLE>" that closes the content, or
    // up to a DATA tag that is never closed: nothing from there on is shown.
    qint32 tailEnd = content.endsWith(kRelTableEnd) ? qint32(content.size() - kRelTableEnd.size() + 1)
                                                    : qint32(content.size() + 1);
    if (scan.unclosedAt > 0 && scan.unclosedAt < tailEnd)
        tailEnd = scan.unclosedAt;
    const QString rowTail = Between(content, scan.afterLast, tailEnd);

    if (cursor && cursor->FirstRecord()) {
        do {
            // Every row starts afresh: its first value is never preceded by a
            // list separator, and an empty value does not break the list.
            QString previous;
            for (qsizetype i = 0; i < scan.tags.size(); ++i) {
                const templatetext::DataTag& tag = scan.tags[i];
                const QString& separator = i == 0 ? scan.lead : tag.separator;
                QString field;
                if (!GetFieldString(tag.content, 0, field))
                    continue;
                if (field.isEmpty()) {
                    // A bracket without a field part names nothing to read.
                    ReportError(QStringLiteral("Error! Tag does not contain a field name.")
                                + platform::EndOfLine() + tag.content);
                    continue;
                }
                // Every field comes from this tag's table, whatever table the
                // bracket names, and the text before the bracket is not shown.
                QString value = tag.content;
                ProcessDataString(value, cursor, field, table, 0);
                templatetext::AppendBySeparatorRule(rows, separator, previous, value);
                if (!value.isEmpty())
                    previous = value;
            }
            if (!rows.isEmpty())
                rows += rowTail;
        } while (cursor->NextRecord());
    }
    if (scan.unclosedAt > 0)
        ReportError(QStringLiteral("Template Error: Unable to Find DATA end tag"));
}

void RenderHTML::ValidateRelTableString(QString text, qint32 start, QString endTag, QString rows,
                                        QString result) const
{
    // The text between the last RELTABLE tag and the block's end is worked
    // out here but not shown: a block of related rows ends with its last row.
    // Everything arrives by value, so the caller's result stays as it is.
    if (rows.isEmpty())
        return;
    const qint32 end = InStr(start, text, endTag);
    result += Between(text, start, end);
}
