#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The structure of a detail-page template, read once: where its sections,
// IF blocks, TITLEBAR, RELTABLE and DATA tags stand, what their brackets
// name and the texts around them. The template is the same for every page;
// only the values read for the page's entry differ. So the renderer reads
// this structure when the template is loaded and each page only queries,
// deciphers and joins. Each piece records exactly what the scan of its text
// finds, the problems included, so that rendering from it shows the same
// page and the same messages, in the same order, as scanning the text would.
namespace templateplan {

// A table or field name read from a bracket.
struct BracketName {
    QString name;   // empty when the text has no name part (no "].[") and no error
    QString error;  // the message that reports the name as missing; empty when it is not
    bool ok() const { return error.isEmpty(); }
};

// A table named by a bracket, with the start of the record query for it:
// the statement up to the key, none when the name cannot be written into a
// statement.
struct TableName {
    BracketName bracket;
    std::optional<QString> queryHead;
};

// The content of one DATA tag.
struct DataContent {
    QString content;     // as written, between "<DATA>" and "</DATA>"
    bool list = false;   // a list bracket "<,[" stands somewhere in it
    qint32 position = 0; // the first "<,[" or, in value form, the first "<[" (0: none)
    TableName table;
    BracketName field;
    QString column;      // the field's column name as stored (blanks as "|")
    QString prefix;      // value form: the text before the bracket
    QString suffix;      // the text after the closing bracket found from `position`
    QString rowSuffix;   // the same, the closing bracket found from the content's start
};

// A text whose DATA tags render it: an IF block, or a TITLEBAR tag's content.
struct DataBlock {
    struct Tag {
        QString separator; // the text since the previous tag's end; empty for the first
        DataContent data;
    };
    bool hasTag = false;
    QString lead;
    QList<Tag> tags;
    bool unclosed = false;     // a "<DATA>" without "</DATA>" ends the scan
    std::optional<QString> tail; // up to the block's "</IF>"; none without one
};

// One RELTABLE tag: its content is rendered once for every row of its table.
struct RelTableTag {
    QString content; // up to and including its "</RELTABLE>"
    TableName table;
    QString rowLead;
    QList<DataBlock::Tag> tags; // the first tag's separator is the row lead
    QString rowTail;
    bool unclosed = false; // a "<DATA>" without "</DATA>" in the content
};

struct RelTableBlock {
    QString text; // the whole text, for ValidateRelTableString
    QString lead;
    QList<RelTableTag> tags;
    bool unclosed = false;    // a "<RELTABLE>" without "</RELTABLE>" ends the scan
    qint32 afterLastTag = 0;  // just after the last "</RELTABLE>"; 0 when no tag is closed
};

struct TitleBarBlock {
    struct Tag {
        enum class Kind { Nothing, RelTable, Data } kind = Kind::Nothing;
        RelTableBlock relTable;
        DataBlock data;
    };
    QString lead;
    QList<Tag> tags;
    bool unclosed = false; // a "<TITLEBAR>" without "</TITLEBAR>" ends the scan
    QString tail;
};

// An IF block and the rule that renders it.
struct IfBlock {
    enum class Kind { Nothing, TitleBar, RelTable, Data } kind = Kind::Nothing;
    TitleBarBlock titleBar;
    RelTableBlock relTable;
    DataBlock data;
};

struct Section {
    QString lead;
    QList<IfBlock> blocks;
    bool unclosed = false; // an "<IF>" without "</IF>" ends the scan
};

// The whole page.
struct Page {
    struct Part {
        QString before; // the template's text before the section
        Section section;
    };
    bool hasEnd = false; // the template has its "</HTML>"
    QList<Part> parts;
    // A section start without an end after it: the text before it is shown,
    // the problem reported, and the walk ends there.
    std::optional<QString> beforeUnterminated;
    std::optional<QString> trailing; // the text after the last section up to "</HTML>"
};

// The bracket parsers. OpenBracket: true for a list bracket anywhere in the
// content, with its position; otherwise the first value bracket's position,
// 0 when there is none. CloseBracket: true for a list's closing bracket from
// `start` on, wherever a value's stands; otherwise the first value closing
// bracket's position, 0 when there is none.
bool OpenBracket(const QString& content, qint32& position);
bool CloseBracket(const QString& content, qint32 start, qint32& position);
// The table name of the content's bracket, and its field name.
BracketName TableOf(const QString& content);
BracketName FieldOf(const QString& content);
// A table name as the record query writes it, the start of that query read.
TableName RecordTable(const QString& name);
// The text after the closing bracket found from `start`, to the end.
QString SuffixFrom(const QString& content, qint32 start);

DataContent ReadDataContent(const QString& content);
DataBlock ReadDataBlock(const QString& text);
RelTableTag ReadRelTableTag(const QString& content);
RelTableBlock ReadRelTableBlock(const QString& text);
TitleBarBlock ReadTitleBarBlock(const QString& block);
IfBlock ReadIfBlock(const QString& block);
Section ReadSection(const QString& text);
Page ReadPage(const QString& tpl);

// Where the next section start or end tag stands from `from` on: the first
// of the first kind ("<UL>", "<UR>", "<LL>", "<LR>", in that order; for ends
// "</UL>" and so on) that occurs at all, whatever stands nearer; -1 when none.
qint32 SectionStart(const QString& text, qint32 from);
qint32 SectionEnd(const QString& text, qint32 from);

} // namespace templateplan
