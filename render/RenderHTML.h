#pragma once

#include "PageBudget.h"
#include "TemplatePlan.h"
#include "services/AppServices.h"
#include "engine/VCursor.h"
#include "platform/MemoryBlock.h"

#include <QByteArray>
#include <QString>

// Turns one directory record into the HTML page of the detail view.
//
// The page comes from the template file DynTemplate.det of the resource
// folder: an HTML document whose sections (<UL>, <UR>, <LL>, <LR>) hold IF
// blocks, and whose IF blocks hold the tags that pull the record's values out
// of the directory: <TITLEBAR>, <DATA> and <RELTABLE>. A block is shown only
// when its tags find something to show, so the template can list every field
// an entry might have and each page shows the ones this entry has.
//
// Every tag runs its own query for the record's _IKEY and deciphers what it
// reads; no value is kept from one tag or page to the next, only the
// template's structure, read once with the template. Each problem is
// reported once in a message box and the page is built on regardless.
//
// Scanning positions are 1-based, 0 meaning "not found" (see TemplateText.h);
// the section finders answer -1 for "not found".
//
// A page is bounded as a whole (PageBudget): however often its template
// repeats a long value, and however many rows a related table gives, the
// values and the text repeated for them take no more than kPageCharacters
// beyond the template's own text. Values past that are cut, rows past it are
// not read, and the page ends with one line that says it was cut.
class RenderHTML {
public:
    // What one page may take beyond its template's text. The longest value
    // the directory can hold, 16 MiB stored, deciphers to some 13.4 million
    // characters: it fits whole, with room for the page's other values.
    static constexpr qsizetype kPageCharacters = 16 * 1024 * 1024;

    // The renderer reads the directory, deciphers and reports through
    // `services`, which must outlive it.
    explicit RenderHTML(AppServices& services) : mServices(services) {}

    // The page of the record whose _IKEY is `key`. The first and last
    // arguments are not used; `source` is kept in m_sSource.
    QString BuildDetails(const QString& unused, qint32 key, const QString& source, const QString& unusedToo);

    // Fixes the folder paths from the resource folder and reads the template.
    // Called once, before the first page.
    void Initialize();

    // Deciphers the block in place with the program-wide cipher in its
    // current block mode and gives its bytes as a text of codes 0..255.
    QString DecryptString2(MemoryBlock& block) const;

    // The rendered sections of the page built last, one after the other, for
    // printing: the text outside the sections is not in it.
    const QString& PrintString() const { return mPrintString; }

    // The _IKEY of the record being rendered.
    qint32 Key = 0;

protected:
    void ReportError(const QString& message) const;
    // Takes `text` as the template and reads its structure; Initialize does
    // this with the template file's text.
    void SetTemplate(const QString& text);

    // The operations that render a piece of a template come in two forms:
    // one for the piece's text, which reads the text's structure and renders
    // it, and one for the structure read once with the template, which the
    // page walk uses. Both show the same text and report the same problems.

    // --- the page: sections, IF blocks, TITLEBAR --------------------------
    qint32 TestSectionStartTag(const QString& text, qint32 from) const;
    qint32 TestSectionEndTag(const QString& text, qint32 from) const;
    void Section(QString& text);
    QString Section(const templateplan::Section& section);
    QString SubSection(const QString& block);
    QString SubSection(const templateplan::IfBlock& block);
    QString ProcessTitleBarTag(const QString& block);
    QString ProcessTitleBarTag(const templateplan::TitleBarBlock& block);

    // --- DATA tags and their brackets ---------------------------------------
    QString ProcessDataTag(const QString& text) const;
    QString ProcessDataTag(const templateplan::DataBlock& block) const;
    bool OpenBracket(const QString& content, qint32& position) const;
    void CommaBeforeDataString(QString& content) const;
    QString CommaBeforeDataString(const templateplan::DataContent& data) const;
    bool OpenAndQueryRecordset(VCursorPtr& cursor, const QString& table) const;
    bool OpenAndQueryRecordset(VCursorPtr& cursor, const templateplan::TableName& table) const;
    bool GetFieldString(const QString& content, qint32 position, QString& field) const;
    void ProcessDataString(QString& content, const VCursorPtr& cursor, const QString& field, const QString& table,
                           qint32 position) const;
    bool GetTableString(const QString& content, QString& table) const;
    // Deciphers no more of the value than the page has room for; a value
    // cut there is no failure.
    bool DecryptString(const QString& stored, QString& plain) const;
    bool CloseBracket(const QString& content, qint32 start, qint32& position) const;

    // --- RELTABLE tags ------------------------------------------------------
    QString ProcessRelTableTag(const QString& text) const;
    QString ProcessRelTableTag(const templateplan::RelTableBlock& block) const;
    void MoveThroughRelTableRecords(const QString& content, const VCursorPtr& cursor, const QString& table,
                                    QString& rows) const;
    void MoveThroughRelTableRecords(const templateplan::RelTableTag& tag, const VCursorPtr& cursor,
                                    const QString& table, QString& rows) const;
    void ValidateRelTableString(QString text, qint32 start, QString endTag, QString rows, QString result) const;

    // --- field values ---------------------------------------------------------
    bool GetEncryptedString(const QString& field, const VCursorPtr& cursor, QString& stored,
                            const QString& table) const;

    // The template file's text from its bytes: UTF-8 when the bytes are valid
    // UTF-8, Mac OS Roman otherwise.
    static QString TemplateText(const QByteArray& bytes);

    AppServices& mServices;
    QString m_sSource;      // the third argument of the latest page; nothing reads it
    QString m_sMediaPath;   // m_sDataPath + "Media\", for <MEDIA>, <GRAPHIC> and <IMAGE>
    QString m_sDataPath;    // the resource folder's path, for <DATAPATH>
    QString m_sTitleBarText; // the latest non-empty TITLEBAR value; kept for the renderer's life
    QString mHTMLTemplate;  // the whole template text
    QString m_sPhotoPath;   // m_sMediaPath + "photos\", for <PHOTO>

private:
    // A value shown in place of a bracket: the field's deciphered value in
    // the cursor's current row between the texts around its bracket, or
    // nothing when the field cannot be read or is empty.
    QString bracketValue(const QString& prefix, const QString& suffix, const VCursorPtr& cursor, const QString& field,
                         const QString& column, const QString& table) const;
    // The stored text of a column, reported by its field name when it cannot
    // be read: its first `units` UTF-16 units, all of it for a negative count.
    bool readStored(const QString& column, const QString& field, const VCursorPtr& cursor, QString& stored,
                    const QString& table, qsizetype units = -1) const;
    // How much of a stored value to read for the page: what deciphers to the
    // room left, and one unit more, so that a value that goes on is told
    // from one that ends there, and an empty one from one cut to nothing.
    qsizetype unitsWithinBudget() const;
    void replacePlaceholders(QString& page) const;
    // Puts the line saying that the page was cut at the end of its body.
    static void addCutNote(QString& page);

    // The structure of mHTMLTemplate, read with it.
    templateplan::Page mPage;
    QString mPrintString;
    // How many problems the page being built has reported: a template may
    // hold thousands of faulty tags, and a box for each would keep the user
    // answering for good. A page reports only its first few.
    mutable int mReported = 0;
    // The room left on the page being built; each page starts with all of it.
    mutable PageBudget mBudget{kPageCharacters};
};
