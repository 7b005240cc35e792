// DATA tags: one field of one table, shown with the text written around its
// bracket, or all of the record's rows of that field as a comma-joined list.
//
// A value bracket is "<[" table "].[" field "]>"; a list bracket is
// "<,[" table "].[" field "],>".
#include "RenderHTML.h"

#include "TemplateText.h"
#include "engine/DirectoryConventions.h"
#include "platform/Strings.h"

using templatetext::Left;

namespace {

const QString kListJoin = QStringLiteral(", ");

} // namespace

QString RenderHTML::ProcessDataTag(const QString& text) const
{
    return ProcessDataTag(templateplan::ReadDataBlock(text));
}

QString RenderHTML::ProcessDataTag(const templateplan::DataBlock& block) const
{
    if (!block.hasTag)
        return {};

    QStringList out; // the pieces shown, joined at the end
    QString previous;
    for (const templateplan::DataBlock::Tag& tag : block.tags) {
        // A tag that cannot be read as a bracket shows as it was written, so
        // that the template's author sees which one is wrong.
        const templateplan::DataContent& data = tag.data;
        QString value = data.content;
        if (data.list) {
            value = CommaBeforeDataString(data);
        } else if (!data.table.bracket.ok()) {
            ReportError(data.table.bracket.error);
        } else {
            VCursorPtr cursor; // this tag's own query, given up with the tag
            if (OpenAndQueryRecordset(cursor, data.table)) {
                if (!data.field.ok())
                    ReportError(data.field.error);
                else
                    value = bracketValue(data.prefix, data.suffix, cursor, data.field.name, data.column,
                                         data.table.bracket.name);
            }
        }
        templatetext::AppendBySeparatorRule(out, tag.separator, previous, value);
        previous = value;
    }
    if (block.unclosed)
        ReportError(QStringLiteral("Template Error: Unable to Find DATA end tag"));
    if (out.isEmpty())
        return {};
    // The content of a TITLEBAR tag holds no "</IF>" and so has no tail.
    out.prepend(block.lead);
    if (block.tail)
        out << *block.tail;
    return templatetext::Joined(out);
}

bool RenderHTML::OpenBracket(const QString& content, qint32& position) const
{
    return templateplan::OpenBracket(content, position);
}

void RenderHTML::CommaBeforeDataString(QString& content) const
{
    content = CommaBeforeDataString(templateplan::ReadDataContent(content));
}

QString RenderHTML::CommaBeforeDataString(const templateplan::DataContent& data) const
{
    const QString& table = data.table.bracket.name;
    if (!data.table.bracket.ok()) {
        ReportError(data.table.bracket.error);
        return {};
    }
    VCursorPtr cursor;
    if (!OpenAndQueryRecordset(cursor, data.table))
        return {};
    if (!data.field.ok()) {
        ReportError(data.field.error);
        return {};
    }
    if (!cursor || !cursor->FirstRecord())
        return {};
    // Rows without a readable, non-empty value leave no gap in the list.
    // The joins are text of the page's too, and once it is full the rows
    // left are not read.
    QString list;
    do {
        if (mBudget.spent()) {
            mBudget.markCut();
            break;
        }
        QString stored;
        if (!readStored(data.column, data.field.name, cursor, stored, table, unitsWithinBudget()))
            continue;
        QString plain;
        DecryptString(stored, plain);
        if (plain.isEmpty())
            continue;
        if (!list.isEmpty()) {
            list += kListJoin;
            mBudget.take(kListJoin.size());
        }
        list += plain;
    } while (cursor->NextRecord());
    return list;
}

bool RenderHTML::GetFieldString(const QString& content, qint32, QString& field) const
{
    const templateplan::BracketName name = templateplan::FieldOf(content);
    if (name.ok() && name.name.isEmpty())
        return true; // no field part at all: the caller keeps the field it had
    field = name.name;
    if (!name.ok()) {
        ReportError(name.error);
        return false;
    }
    return true;
}

void RenderHTML::ProcessDataString(QString& content, const VCursorPtr& cursor, const QString& field,
                                   const QString& table, qint32 position) const
{
    content = bracketValue(Left(content, position - 1), templateplan::SuffixFrom(content, position), cursor, field,
                           directory::BarSpelled(field), table);
}

QString RenderHTML::bracketValue(const QString& prefix, const QString& suffix, const VCursorPtr& cursor,
                                 const QString& field, const QString& column, const QString& table) const
{
    QString stored;
    if (!readStored(column, field, cursor, stored, table, unitsWithinBudget()) || stored.isEmpty()) {
        // A field the entry does not fill in takes its surrounding words
        // with it.
        return {};
    }
    QString plain;
    DecryptString(stored, plain);
    return templatetext::Joined({prefix, plain, suffix});
}

bool RenderHTML::GetTableString(const QString& content, QString& table) const
{
    const templateplan::BracketName name = templateplan::TableOf(content);
    table = name.name;
    if (!name.ok()) {
        ReportError(name.error);
        return false;
    }
    return true;
}

bool RenderHTML::CloseBracket(const QString& content, qint32 start, qint32& position) const
{
    return templateplan::CloseBracket(content, start, position);
}
