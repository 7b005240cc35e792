#include "TemplatePlan.h"

#include "TemplateText.h"
#include "engine/DirectoryConventions.h"
#include "platform/Strings.h"

using templatetext::Between;
using templatetext::InStr;
using templatetext::Left;
using templatetext::Mid;

namespace templateplan {

namespace {

const QString kSectionStarts[] = {QStringLiteral("<UL>"), QStringLiteral("<UR>"), QStringLiteral("<LL>"),
                                  QStringLiteral("<LR>")};
const QString kSectionEnds[] = {QStringLiteral("</UL>"), QStringLiteral("</UR>"), QStringLiteral("</LL>"),
                                QStringLiteral("</LR>")};
constexpr qint32 kSectionStartLength = 4;
constexpr qint32 kSectionEndLength = 5;

const QString kListOpen = QStringLiteral("<,[");
const QString kValueOpen = QStringLiteral("<[");
const QString kListClose = QStringLiteral("],>");
const QString kValueClose = QStringLiteral("]>");
const QString kNameMark = QStringLiteral("].[");

qint32 firstOfFirstKind(const QString (&tags)[4], const QString& text, qint32 from)
{
    for (const QString& tag : tags) {
        if (const qint32 at = InStr(from, text, tag))
            return at;
    }
    return -1;
}

} // namespace

// A list bracket anywhere makes the whole content a list, even behind a
// value bracket.
bool OpenBracket(const QString& content, qint32& position)
{
    position = InStr(1, content, kListOpen);
    if (position > 0)
        return true;
    position = InStr(1, content, kValueOpen);
    return false;
}

// A list's closing bracket wins wherever it stands, even behind a value's.
bool CloseBracket(const QString& content, qint32 start, qint32& position)
{
    position = InStr(start, content, kListClose);
    if (position > 0)
        return true;
    position = InStr(start, content, kValueClose);
    return false;
}

QString SuffixFrom(const QString& content, qint32 start)
{
    qint32 close = 0;
    const qint32 length = CloseBracket(content, start, close) ? qint32(kListClose.size()) : qint32(kValueClose.size());
    return close > 0 ? Mid(content, close + length) : QString();
}

BracketName TableOf(const QString& content)
{
    qint32 bracket = 0;
    const qint32 nameStart = OpenBracket(content, bracket) ? bracket + qint32(kListOpen.size())
                                                            : bracket + qint32(kValueOpen.size());
    const qint32 nameEnd = InStr(nameStart, content, kNameMark);
    // A name with no "].[" after it has no end; it counts as missing.
    BracketName table{nameEnd > 0 ? Between(content, nameStart, nameEnd) : QString(), {}};
    if (table.name.isEmpty())
        table.error = QStringLiteral("Error! TABLE tag does not contain a table name.") + platform::EndOfLine() + content;
    return table;
}

BracketName FieldOf(const QString& content)
{
    qint32 position = 0;
    OpenBracket(content, position);
    const qint32 mark = InStr(position, content, kNameMark);
    if (mark == 0)
        return {}; // no field part at all
    const qint32 nameStart = mark + qint32(kNameMark.size());
    qint32 close = 0;
    CloseBracket(content, nameStart, close);
    // A name with no closing bracket after it has no end; it counts as missing.
    BracketName field{close > 0 ? Between(content, nameStart, close) : QString(), {}};
    if (field.name.isEmpty())
        field.error = QStringLiteral("Error! Tag does not contain a field name.") + platform::EndOfLine() + content;
    return field;
}

TableName RecordTable(const QString& name)
{
    TableName table{{name, {}}, {}};
    // Table names come from the template and cannot always be written into
    // a statement faithfully.
    if (const std::optional<QString> quoted = directory::QuoteName(name)) {
        table.queryHead =
            QStringLiteral("SELECT * FROM ") + *quoted + QStringLiteral(" WHERE (") + *quoted + QStringLiteral(".[_IKEY]=");
    }
    return table;
}

namespace {

TableName tableNameOf(const QString& content)
{
    const BracketName bracket = TableOf(content);
    TableName table = RecordTable(bracket.name);
    table.bracket = bracket;
    return table;
}

QList<DataBlock::Tag> readTags(const templatetext::DataTagScan& scan, bool rowLeadFirst)
{
    QList<DataBlock::Tag> tags;
    tags.reserve(scan.tags.size());
    for (qsizetype i = 0; i < scan.tags.size(); ++i) {
        const QString& separator = rowLeadFirst && i == 0 ? scan.lead : scan.tags[i].separator;
        tags.append({separator, ReadDataContent(scan.tags[i].content)});
    }
    return tags;
}

} // namespace

qint32 SectionStart(const QString& text, qint32 from)
{
    return firstOfFirstKind(kSectionStarts, text, from);
}

qint32 SectionEnd(const QString& text, qint32 from)
{
    return firstOfFirstKind(kSectionEnds, text, from);
}

DataContent ReadDataContent(const QString& content)
{
    DataContent data;
    data.content = content;
    data.list = OpenBracket(content, data.position);
    data.table = tableNameOf(content);
    data.field = FieldOf(content);
    data.column = directory::BarSpelled(data.field.name);
    data.prefix = Left(content, data.position - 1);
    data.suffix = SuffixFrom(content, data.position);
    data.rowSuffix = SuffixFrom(content, 0);
    return data;
}

DataBlock ReadDataBlock(const QString& text)
{
    const templatetext::DataTagScan scan = templatetext::ScanDataTags(text);
    DataBlock block;
    block.hasTag = scan.first != 0;
    block.lead = scan.lead;
    block.tags = readTags(scan, false);
    block.unclosed = scan.unclosedAt > 0;
    // The content of a TITLEBAR tag holds no "</IF>" and so has no tail; an
    // unclosed tag and whatever follows it show nothing.
    qint32 tailEnd = InStr(1, text, templatetext::kIfEnd);
    if (tailEnd > 0) {
        if (scan.unclosedAt > 0 && scan.unclosedAt < tailEnd)
            tailEnd = scan.unclosedAt;
        block.tail = Between(text, scan.afterLast, tailEnd);
    }
    return block;
}

RelTableTag ReadRelTableTag(const QString& content)
{
    RelTableTag tag;
    tag.content = content;
    tag.table = tableNameOf(content);
    const templatetext::DataTagScan scan = templatetext::ScanDataTags(content);
    // The row tail runs up to the "</RELTABLE>" that closes the content, or
    // up to a DATA tag that is never closed: nothing from there on is shown.
    const QString& end = templatetext::kRelTableEnd;
    qint32 tailEnd = content.endsWith(end) ? qint32(content.size() - end.size() + 1) : qint32(content.size() + 1);
    if (scan.unclosedAt > 0 && scan.unclosedAt < tailEnd)
        tailEnd = scan.unclosedAt;
    tag.rowTail = Between(content, scan.afterLast, tailEnd);
    tag.rowLead = scan.lead;
    tag.tags = readTags(scan, true);
    tag.unclosed = scan.unclosedAt > 0;
    return tag;
}

RelTableBlock ReadRelTableBlock(const QString& text)
{
    const templatetext::TagScan scan = templatetext::ScanTags(text, templatetext::kRelTable, templatetext::kRelTableEnd);
    RelTableBlock block;
    block.text = text;
    block.lead = scan.lead;
    for (const templatetext::TagSpan& tag : scan.tags) {
        block.tags.append(ReadRelTableTag(Between(text, tag.contentStart, tag.after)));
        block.afterLastTag = tag.after;
    }
    block.unclosed = scan.unclosedAt > 0;
    return block;
}

TitleBarBlock ReadTitleBarBlock(const QString& block)
{
    const templatetext::TagScan scan = templatetext::ScanTags(block, templatetext::kTitleBar, templatetext::kTitleBarEnd);
    TitleBarBlock titleBar;
    titleBar.lead = scan.lead;
    qint32 afterLastTag = 0; // just after the last "</TITLEBAR>"
    for (const templatetext::TagSpan& span : scan.tags) {
        const QString content = Between(block, span.contentStart, span.end);
        TitleBarBlock::Tag tag;
        if (content.contains(templatetext::kRelTable)) {
            tag.kind = TitleBarBlock::Tag::Kind::RelTable;
            tag.relTable = ReadRelTableBlock(content);
        } else if (content.contains(templatetext::kData)) {
            tag.kind = TitleBarBlock::Tag::Kind::Data;
            tag.data = ReadDataBlock(content);
        }
        titleBar.tags.append(std::move(tag));
        afterLastTag = span.after;
    }
    titleBar.unclosed = scan.unclosedAt > 0;
    // The tail runs up to the block's "</IF>"; an unclosed TITLEBAR tag and
    // whatever follows it show nothing.
    qint32 tailEnd = InStr(1, block, templatetext::kIfEnd);
    if (scan.unclosedAt > 0 && scan.unclosedAt < tailEnd)
        tailEnd = scan.unclosedAt;
    titleBar.tail = tailEnd > 0 ? Between(block, afterLastTag, tailEnd) : QString();
    return titleBar;
}

IfBlock ReadIfBlock(const QString& block)
{
    IfBlock read;
    if (block.contains(templatetext::kTitleBar)) {
        read.kind = IfBlock::Kind::TitleBar;
        read.titleBar = ReadTitleBarBlock(block);
    } else if (block.contains(templatetext::kRelTable)) {
        read.kind = IfBlock::Kind::RelTable;
        read.relTable = ReadRelTableBlock(block);
    } else if (block.contains(templatetext::kData)) {
        read.kind = IfBlock::Kind::Data;
        read.data = ReadDataBlock(block);
    }
    return read;
}

Section ReadSection(const QString& text)
{
    const templatetext::TagScan scan = templatetext::ScanTags(text, templatetext::kIf, templatetext::kIfEnd);
    Section section;
    section.lead = scan.lead;
    for (const templatetext::TagSpan& block : scan.tags)
        section.blocks.append(ReadIfBlock(Between(text, block.contentStart, block.after)));
    section.unclosed = scan.unclosedAt > 0;
    return section;
}

Page ReadPage(const QString& tpl)
{
    Page page;
    const qint32 documentEnd = InStr(1, tpl, templatetext::kHtmlEnd);
    page.hasEnd = documentEnd > 0;
    qint32 sectionStart = SectionStart(tpl, 1);
    qint32 position = 1;
    // Whether the page can be finished with the template's text up to its
    // "</HTML>": not when there is none, and not after a section without an
    // end tag, since the template's own tags would then reach the user.
    bool finish = page.hasEnd;
    while (finish && sectionStart != -1 && sectionStart < documentEnd) {
        const QString before = Between(tpl, position, sectionStart);
        const qint32 sectionEnd = SectionEnd(tpl, sectionStart + kSectionStartLength);
        if (sectionEnd == -1) {
            page.beforeUnterminated = before;
            finish = false;
            break;
        }
        page.parts.append(
            {before, ReadSection(Between(tpl, sectionStart + kSectionStartLength, sectionEnd + kSectionEndLength))});
        position = sectionEnd + kSectionEndLength;
        sectionStart = SectionStart(tpl, position);
    }
    // A section that began before "</HTML>" may end after it; the page then
    // ends with that section, and nothing of the template behind it is shown.
    if (finish && position <= documentEnd)
        page.trailing = Between(tpl, position, documentEnd + qint32(templatetext::kHtmlEnd.size()));
    return page;
}

} // namespace templateplan
