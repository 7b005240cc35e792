// The renderer's set-up and the walk over the page: the template's sections,
// the IF blocks inside them and the TITLEBAR tag.
#include "RenderHTML.h"

#include "TemplateText.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "platform/TextStream.h"

#include <algorithm>


using templatetext::Between;
using templatetext::kHtmlEnd;
using templatetext::kIf;
using templatetext::kIfEnd;
using templatetext::kTitleBar;
using templatetext::kTitleBarEnd;
using templatetext::kRelTable;
using templatetext::kData;
using templatetext::InStr;
using templatetext::Left;

namespace {

// Section tags are tried in this order, whatever order they stand in.
const QString kSectionStarts[] = {QStringLiteral("<UL>"), QStringLiteral("<UR>"), QStringLiteral("<LL>"),
                                  QStringLiteral("<LR>")};
const QString kSectionEnds[] = {QStringLiteral("</UL>"), QStringLiteral("</UR>"), QStringLiteral("</LL>"),
                                QStringLiteral("</LR>")};
constexpr qint32 kSectionStartLength = 4;
constexpr qint32 kSectionEndLength = 5;

// Every position of the tag in the text, 1-based and ascending.
std::vector<qint32> positionsOf(const QString& text, const QString& tag)
{
    std::vector<qint32> positions;
    for (qsizetype at = text.indexOf(tag); at >= 0; at = text.indexOf(tag, at + 1))
        positions.push_back(qint32(at + 1));
    return positions;
}

// The first occurrence at or after `from` of the first kind of tag that
// occurs there at all, or -1.
qint32 firstOfFirstKind(const std::array<std::vector<qint32>, 4>& kinds, qint32 from)
{
    for (const std::vector<qint32>& positions : kinds) {
        const auto at = std::lower_bound(positions.begin(), positions.end(), std::max(from, 1));
        if (at != positions.end())
            return *at;
    }
    return -1;
}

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
        const QByteArray bytes = platform::ToBytes(platform::ReadTextFile(file, platform::Encoding::Latin1));
        mHTMLTemplate = TemplateText(bytes);
    } else {
        ReportError(QStringLiteral("Error opening the template file: ") + m_sDataPath
                    + QStringLiteral("dyntemplate.det"));
    }
}

void RenderHTML::ReportError(const QString& message) const
{
    mServices.ReportError(message);
}

QString RenderHTML::BuildDetails(const QString&, qint32 key, const QString& source, const QString&)
{
    Key = key;
    m_sSource = source;
    const QString& tpl = mHTMLTemplate;

    const qint32 documentEnd = InStr(1, tpl, kHtmlEnd);
    if (documentEnd == 0)
        ReportError(QStringLiteral("Template Error: Unable to Find HTML end tag"));
    qint32 sectionStart = TestSectionStartTag(tpl, 1);

    QString& printString = mServices.PrintString();
    printString.clear();

    QString page;
    qint32 position = 1;
    // Whether the page can be finished with the template's text up to its
    // "</HTML>": not when there is none, and not after a section without an
    // end tag, since the template's own tags would then reach the user.
    bool finish = documentEnd > 0;
    while (finish && sectionStart != -1 && sectionStart < documentEnd) {
        page += Between(tpl, position, sectionStart);
        const qint32 sectionEnd = TestSectionEndTag(tpl, sectionStart + kSectionStartLength);
        if (sectionEnd == -1) {
            ReportError(QStringLiteral("Template Error: Unable to Find Section end tag"));
            finish = false;
            break;
        }
        QString section = Between(tpl, sectionStart + kSectionStartLength, sectionEnd + kSectionEndLength);
        Section(section);
        page += section;
        printString += section;
        position = sectionEnd + kSectionEndLength;
        sectionStart = TestSectionStartTag(tpl, position);
    }
    // A section that began before "</HTML>" may end after it; the page then
    // ends with that section, and nothing of the template behind it is shown.
    if (finish && position <= documentEnd)
        page += Between(tpl, position, documentEnd + qint32(kHtmlEnd.size()));

    // Values read from the directory may name the folders too, so the whole
    // page is searched, in this order.
    page.replace(QStringLiteral("<MEDIA>"), m_sMediaPath);
    page.replace(QStringLiteral("<DATAPATH>"), m_sDataPath);
    page.replace(QStringLiteral("<GRAPHIC>"), m_sMediaPath);
    page.replace(QStringLiteral("<IMAGE>"), m_sMediaPath);
    page.replace(QStringLiteral("<PHOTO>"), m_sPhotoPath);
    return page;
}

const RenderHTML::SectionTags& RenderHTML::sectionTags(const QString& text) const
{
    if (mSectionTags.text.constData() != text.constData() || mSectionTags.text.size() != text.size()
        || mSectionTags.text.isNull() != text.isNull()) {
        mSectionTags.text = text;
        for (size_t kind = 0; kind < 4; ++kind) {
            mSectionTags.starts[kind] = positionsOf(text, kSectionStarts[kind]);
            mSectionTags.ends[kind] = positionsOf(text, kSectionEnds[kind]);
        }
    }
    return mSectionTags;
}

qint32 RenderHTML::TestSectionStartTag(const QString& text, qint32 from) const
{
    return firstOfFirstKind(sectionTags(text).starts, from);
}

qint32 RenderHTML::TestSectionEndTag(const QString& text, qint32 from) const
{
    return firstOfFirstKind(sectionTags(text).ends, from);
}

void RenderHTML::Section(QString& text)
{
    qint32 blockStart = InStr(1, text, kIf);
    const QString lead = Left(text, blockStart - 1);
    QString collected;
    while (blockStart > 0) {
        const qint32 blockEnd = InStr(blockStart + qint32(kIf.size()), text, kIfEnd);
        if (blockEnd == 0) {
            // The unclosed block shows nothing, and the scan of the section
            // ends with it.
            ReportError(QStringLiteral("Template Error: Unable to Find IF end tag"));
            break;
        }
        const QString block = Between(text, blockStart + qint32(kIf.size()), blockEnd + qint32(kIfEnd.size()));
        collected += SubSection(block);
        blockStart = InStr(blockEnd + qint32(kIfEnd.size()), text, kIf);
    }
    // A section whose blocks all show nothing disappears, lead included.
    text = collected.isEmpty() ? QString() : lead + collected;
}

QString RenderHTML::SubSection(const QString& block)
{
    if (block.contains(kTitleBar))
        return ProcessTitleBarTag(block);
    if (block.contains(kRelTable))
        return ProcessRelTableTag(block);
    if (block.contains(kData))
        return ProcessDataTag(block);
    return {};
}

QString RenderHTML::ProcessTitleBarTag(const QString& block)
{
    qint32 tagStart = InStr(1, block, kTitleBar);
    const QString lead = Left(block, tagStart - 1);
    QString value;
    qint32 afterLastTag = 0; // just after the last "</TITLEBAR>"
    qint32 unclosedAt = 0;   // where an unclosed "<TITLEBAR>" cuts the block off
    while (tagStart > 0) {
        const qint32 contentStart = tagStart + qint32(kTitleBar.size());
        const qint32 tagEnd = InStr(contentStart, block, kTitleBarEnd);
        if (tagEnd == 0) {
            ReportError(QStringLiteral("Template Error: Unable to Find TITLEBAR end tag"));
            unclosedAt = tagStart;
            break;
        }
        const QString content = Between(block, contentStart, tagEnd);
        if (content.contains(kRelTable))
            value = ProcessRelTableTag(content);
        else if (content.contains(kData))
            value = ProcessDataTag(content);
        afterLastTag = tagEnd + qint32(kTitleBarEnd.size());
        tagStart = InStr(afterLastTag, block, kTitleBar);
    }
    if (value.isEmpty())
        return {};

    m_sTitleBarText = value;
    // The tail runs up to the block's "</IF>"; an unclosed TITLEBAR tag and
    // whatever follows it show nothing.
    qint32 tailEnd = InStr(1, block, kIfEnd);
    if (unclosedAt > 0 && unclosedAt < tailEnd)
        tailEnd = unclosedAt;
    const QString tail = tailEnd > 0 ? Between(block, afterLastTag, tailEnd) : QString();
    return lead + value + tail;
}
