// The renderer's set-up and the walk over the page: the template's sections,
// the IF blocks inside them and the TITLEBAR tag.
#include "RenderHTML.h"

#include "TemplateText.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "platform/TextStream.h"

using templatetext::kData;
using templatetext::kRelTable;
using templatetext::kTitleBar;

namespace {

// The folder placeholders, in the order in which they are replaced.
constexpr int kPlaceholders = 5;
// The problems one page reports at most; the template's author sees the
// first ones, and the page shows.
constexpr int kMostReportsPerPage = 10;
const QString kPlaceholderTags[kPlaceholders] = {QStringLiteral("<MEDIA>"), QStringLiteral("<DATAPATH>"),
                                                 QStringLiteral("<GRAPHIC>"), QStringLiteral("<IMAGE>"),
                                                 QStringLiteral("<PHOTO>")};
// The one line a page that was cut ends with.
const QString kCutNote = QStringLiteral("<p>This page has been cut short: the entry holds more text than a page can "
                                        "show.</p>");

} // namespace

QString RenderHTML::TemplateText(const QByteArray& bytes)
{
    // Templates written on the Mac came in Mac OS Roman; templates edited
    // since are UTF-8. A Mac Roman text with letters beyond ASCII is almost
    // never valid UTF-8, so valid UTF-8 is read as such, anything else as
    // Mac Roman, and plain ASCII reads the same either way. A file that
    // ends in the middle of a UTF-8 sequence is not UTF-8 either.
    if (std::optional<QString> text = platform::DecodeStrictUtf8(bytes))
        return *std::move(text);
    return platform::Decode(bytes, platform::Encoding::MacRoman);
}

void RenderHTML::Initialize()
{
    const FolderItem resources = mServices.ResourceFolder();
    m_sDataPath = resources.AbsolutePath();
    // The detail pages were written for paths with backslashes; they are
    // kept as they are, whatever the platform's separator.
    m_sMediaPath = m_sDataPath + QStringLiteral("Media\\");
    m_sPhotoPath = m_sMediaPath + QStringLiteral("photos\\");

    const FolderItem file = resources.Child(QStringLiteral("DynTemplate.det"));
    if (file.IsRegularFile()) {
        // The file's bytes come through one to one so that the encoding can
        // be decided from them; a file that cannot be read is not caught.
        const QByteArray bytes = platform::ReadTextFile(file, platform::Encoding::Latin1).toLatin1();
        SetTemplate(TemplateText(bytes));
    } else {
        ReportError(QStringLiteral("Error opening the template file: ") + m_sDataPath
                    + QStringLiteral("dyntemplate.det"));
        SetTemplate(QString());
    }
}

void RenderHTML::SetTemplate(const QString& text)
{
    mHTMLTemplate = text;
    mPage = templateplan::ReadPage(mHTMLTemplate);
}

void RenderHTML::ReportError(const QString& message) const
{
    if (mReported >= kMostReportsPerPage)
        return;
    ++mReported;
    mServices.ReportError(message);
}

QString RenderHTML::BuildDetails(const QString&, qint32 key, const QString& source, const QString&)
{
    Key = key;
    m_sSource = source;
    mReported = 0;
    mBudget = PageBudget(kPageCharacters);
    if (!mPage.hasEnd)
        ReportError(QStringLiteral("Template Error: Unable to Find HTML end tag"));

    // The pieces are joined once they are all there: a value megabytes long
    // is then copied into the page once.
    QStringList pieces;
    QStringList sections;
    for (const templateplan::Page::Part& part : mPage.parts) {
        pieces << part.before;
        const QString section = Section(part.section);
        pieces << section;
        sections << section;
    }
    if (mPage.beforeUnterminated) {
        pieces << *mPage.beforeUnterminated;
        ReportError(QStringLiteral("Template Error: Unable to Find Section end tag"));
    }
    if (mPage.trailing)
        pieces << *mPage.trailing;
    mPrintString = templatetext::Joined(sections);
    QString page = templatetext::Joined(pieces, mBudget.cut() ? kCutNote.size() : 0);
    replacePlaceholders(page);
    if (mBudget.cut())
        addCutNote(page);
    return page;
}

void RenderHTML::addCutNote(QString& page)
{
    // At the end of what the page shows: before its body ends, else before
    // the document ends, else after everything.
    qsizetype at = page.lastIndexOf(QStringLiteral("</BODY>"), -1, Qt::CaseInsensitive);
    if (at < 0)
        at = page.lastIndexOf(QStringLiteral("</HTML>"), -1, Qt::CaseInsensitive);
    page.insert(at < 0 ? page.size() : at, kCutNote);
}

void RenderHTML::replacePlaceholders(QString& page) const
{
    // Values read from the directory may name the folders too, so the whole
    // page is searched, placeholder by placeholder in their order. A path
    // put in place of one can make a later placeholder only if it holds "<"
    // or ">", is empty (the texts beside it meet) or stands inside one;
    // otherwise one pass over the page finds every placeholder that the
    // passes one after the other would.
    //
    // A path is longer than its placeholder, and a value may be nothing but
    // placeholders: what the paths add comes out of the page's budget, and
    // the placeholders past it stay as written.
    const QString* values[kPlaceholders] = {&m_sMediaPath, &m_sDataPath, &m_sMediaPath, &m_sMediaPath, &m_sPhotoPath};
    auto makesNone = [](const QString& path) {
        if (path.isEmpty() || path.contains(u'<') || path.contains(u'>'))
            return false;
        for (const QString& tag : kPlaceholderTags) {
            if (tag.contains(path))
                return false;
        }
        return true;
    };
    if (!makesNone(m_sMediaPath) || !makesNone(m_sDataPath) || !makesNone(m_sPhotoPath)) {
        for (int p = 0; p < kPlaceholders; ++p) {
            const qsizetype growth = values[p]->size() - kPlaceholderTags[p].size();
            if (growth > 0 && !mBudget.take(page.count(kPlaceholderTags[p]) * growth))
                return;
            page.replace(kPlaceholderTags[p], *values[p]);
        }
        return;
    }
    QString replaced;
    qsizetype copied = 0;
    for (qsizetype at = page.indexOf(u'<'); at >= 0; at = page.indexOf(u'<', at + 1)) {
        // Most "<" open a tag of the page's own, which no placeholder's
        // second letter begins.
        const char16_t second = at + 1 < page.size() ? page[at + 1].unicode() : u'\0';
        if (second != u'M' && second != u'D' && second != u'G' && second != u'I' && second != u'P')
            continue;
        const QStringView rest = QStringView(page).mid(at);
        bool roomLeft = true;
        for (int p = 0; p < kPlaceholders; ++p) {
            if (rest.startsWith(kPlaceholderTags[p])) {
                roomLeft = mBudget.take(values[p]->size() - kPlaceholderTags[p].size());
                if (!roomLeft)
                    break;
                if (replaced.isEmpty())
                    replaced.reserve(page.size() + 256);
                replaced += QStringView(page).mid(copied, at - copied);
                replaced += *values[p];
                copied = at + kPlaceholderTags[p].size();
                at = copied - 1;
                break;
            }
        }
        if (!roomLeft)
            break;
    }
    if (copied == 0)
        return;
    replaced += QStringView(page).mid(copied);
    page = replaced;
}

qint32 RenderHTML::TestSectionStartTag(const QString& text, qint32 from) const
{
    return templateplan::SectionStart(text, from);
}

qint32 RenderHTML::TestSectionEndTag(const QString& text, qint32 from) const
{
    return templateplan::SectionEnd(text, from);
}

void RenderHTML::Section(QString& text)
{
    text = Section(templateplan::ReadSection(text));
}

QString RenderHTML::Section(const templateplan::Section& section)
{
    QStringList shown{section.lead};
    for (const templateplan::IfBlock& block : section.blocks) {
        const QString rendered = SubSection(block);
        if (!rendered.isEmpty())
            shown << rendered;
    }
    // The unclosed block shows nothing, and the scan of the section ends
    // with it.
    if (section.unclosed)
        ReportError(QStringLiteral("Template Error: Unable to Find IF end tag"));
    // A section whose blocks all show nothing disappears, lead included.
    return shown.size() == 1 ? QString() : templatetext::Joined(shown);
}

QString RenderHTML::SubSection(const QString& block)
{
    return SubSection(templateplan::ReadIfBlock(block));
}

QString RenderHTML::SubSection(const templateplan::IfBlock& block)
{
    switch (block.kind) {
    case templateplan::IfBlock::Kind::TitleBar:
        return ProcessTitleBarTag(block.titleBar);
    case templateplan::IfBlock::Kind::RelTable:
        return ProcessRelTableTag(block.relTable);
    case templateplan::IfBlock::Kind::Data:
        return ProcessDataTag(block.data);
    case templateplan::IfBlock::Kind::Nothing:
        break;
    }
    return {};
}

QString RenderHTML::ProcessTitleBarTag(const QString& block)
{
    return ProcessTitleBarTag(templateplan::ReadTitleBarBlock(block));
}

QString RenderHTML::ProcessTitleBarTag(const templateplan::TitleBarBlock& block)
{
    using Kind = templateplan::TitleBarBlock::Tag::Kind;
    QString value;
    for (const templateplan::TitleBarBlock::Tag& tag : block.tags) {
        if (tag.kind == Kind::RelTable)
            value = ProcessRelTableTag(tag.relTable);
        else if (tag.kind == Kind::Data)
            value = ProcessDataTag(tag.data);
    }
    if (block.unclosed)
        ReportError(QStringLiteral("Template Error: Unable to Find TITLEBAR end tag"));
    if (value.isEmpty())
        return {};

    m_sTitleBarText = value;
    // The tail runs up to the block's "</IF>"; an unclosed TITLEBAR tag and
    // whatever follows it show nothing.
    return templatetext::Joined({block.lead, value, block.tail});
}
