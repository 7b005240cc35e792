// RELTABLE tags: the rows that a record owns in a related table (every row
// whose _IKEY is the record's), each shown with the tag's content, one after
// the other.
#include "RenderHTML.h"

#include "TemplateText.h"
#include "platform/Strings.h"

using templatetext::Between;
using templatetext::InStr;

QString RenderHTML::ProcessRelTableTag(const QString& text) const
{
    return ProcessRelTableTag(templateplan::ReadRelTableBlock(text));
}

QString RenderHTML::ProcessRelTableTag(const templateplan::RelTableBlock& block) const
{
    // One rows text for all the block's RELTABLE tags: the rows of a later
    // tag follow those of the earlier ones, and a row's tail depends on
    // whether anything of the block has been shown yet.
    QString rows;
    for (const templateplan::RelTableTag& tag : block.tags) {
        if (!tag.table.bracket.ok()) {
            ReportError(tag.table.bracket.error);
            continue;
        }
        VCursorPtr cursor; // this tag's own query, given up with the tag
        if (!OpenAndQueryRecordset(cursor, tag.table)) {
            // A block that cannot show all its rows shows none of them.
            ReportError(QStringLiteral("Could not open table for detail display."));
            return {};
        }
        MoveThroughRelTableRecords(tag, cursor, tag.table.bracket.name, rows);
    }
    // Shown once some row showed something: the block's lead and the rows.
    const QString result = rows.isEmpty() ? QString() : templatetext::Joined({block.lead, rows});
    // The tags before an unclosed one stand; the scan never comes back.
    if (block.unclosed)
        ReportError(QStringLiteral("Template Error: Unable to Find RELTABLE end tag"));
    if (block.afterLastTag > 0)
        ValidateRelTableString(block.text, block.afterLastTag, templatetext::kIfEnd, rows, result);
    return result;
}

void RenderHTML::MoveThroughRelTableRecords(const QString& content, const VCursorPtr& cursor, const QString& table,
                                            QString& rows) const
{
    MoveThroughRelTableRecords(templateplan::ReadRelTableTag(content), cursor, table, rows);
}

void RenderHTML::MoveThroughRelTableRecords(const templateplan::RelTableTag& tag, const VCursorPtr& cursor,
                                            const QString& table, QString& rows) const
{
    if (cursor && cursor->FirstRecord()) {
        do {
            // A related table may give an entry any number of rows, each
            // repeating the tag's text: they fill the page's budget with their
            // values, and with that text too, and once it is full the rows left
            // are not read.
            if (mBudget.spent()) {
                mBudget.markCut();
                break;
            }
            const qsizetype rowsBefore = rows.size();
            const qsizetype roomBefore = mBudget.left();
            // Every row starts afresh: its first value is never preceded by a
            // list separator, and an empty value does not break the list.
            QString previous;
            for (const templateplan::DataBlock::Tag& dataTag : tag.tags) {
                const templateplan::DataContent& data = dataTag.data;
                if (!data.field.ok()) {
                    ReportError(data.field.error);
                    continue;
                }
                if (data.field.name.isEmpty()) {
                    // A bracket without a field part names nothing to read.
                    ReportError(QStringLiteral("Error! Tag does not contain a field name.") + platform::EndOfLine()
                                + data.content);
                    continue;
                }
                // Every field comes from this tag's table, whatever table the
                // bracket names, and the text before the bracket is not shown.
                const QString value = bracketValue(QString(), data.rowSuffix, cursor, data.field.name, data.column, table);
                templatetext::AppendBySeparatorRule(rows, dataTag.separator, previous, value);
                if (!value.isEmpty())
                    previous = value;
            }
            if (!rows.isEmpty())
                rows += tag.rowTail;
            // The values have taken their part as they were deciphered.
            const qsizetype deciphered = roomBefore - mBudget.left();
            mBudget.take(rows.size() - rowsBefore - deciphered);
        } while (cursor->NextRecord());
    }
    if (tag.unclosed)
        ReportError(QStringLiteral("Template Error: Unable to Find DATA end tag"));
}

void RenderHTML::ValidateRelTableString(QString text, qint32 start, QString endTag, QString rows,
                                        QString result) const
{
    // The text between the last RELTABLE tag and the block's end is worked
    // out here but not shown: a block of related rows ends with its last row.
    // Everything arrives by value, so the caller's result stays as it is.
    // The closing text is worked out on its own: joined to a copy of the
    // result, it would copy rows that may run to megabytes.
    if (rows.isEmpty())
        return;
    const qint32 end = InStr(start, text, endTag);
    [[maybe_unused]] const QString closing = Between(text, start, end);
    Q_UNUSED(result);
}
