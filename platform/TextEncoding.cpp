#include "TextEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

const char* iconvName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::MacRoman: return "MACINTOSH";
    case Encoding::Latin1: return "ISO-8859-1";
    case Encoding::UTF8: return "UTF-8";
    }
    return "UTF-8";
}

// One conversion with iconv. With `substitute`, an input sequence that cannot
// be converted is replaced by `replacement` (in the target set) and skipped.
bool iconvConvert(const QByteArray& in, const char* from, const char* to, QByteArray& out,
                  bool substitute, const QByteArray& replacement, int inputStep)
{
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    QByteArray buffer(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    bool clean = true;
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = size_t(buffer.size());
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer.constData(), buffer.size() - qsizetype(outLeft));
        if (rc != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: a sequence the target cannot hold, or a truncated one.
        clean = false;
        if (!substitute)
            break;
        out.append(replacement);
        const size_t skip = qMin(inLeft, size_t(inputStep));
        inPtr += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    if (!clean && !substitute)
        out.clear();
    return clean;
}

// The length of the UTF-8 sequence at `at`, or 0 when none begins there.
// Only shortest forms of Unicode scalar values count: the bounds of each
// lead byte's second byte shut out overlong forms, surrogates and codes
// beyond U+10FFFF.
qsizetype utf8SequenceAt(QByteArrayView bytes, qsizetype at)
{
    const uchar lead = uchar(bytes[at]);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    uchar low = 0x80, high = 0xBF; // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() - at < length)
        return 0;
    const uchar second = uchar(bytes[at + 1]);
    if (second < low || second > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if ((uchar(bytes[at + k]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

std::optional<QString> DecodeStrictUtf8(QByteArrayView bytes, qsizetype* firstBadByte)
{
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (qsizetype at = start; at < bytes.size();) {
        const qsizetype length = utf8SequenceAt(bytes, at);
        if (length == 0) {
            if (firstBadByte)
                *firstBadByte = at;
            return std::nullopt;
        }
        at += length;
    }
    return QString::fromUtf8(bytes.sliced(start));
}

std::u32string CodePoints(QStringView text)
{
    std::u32string codes;
    codes.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            codes += char32_t(QChar::surrogateToUcs4(c, text[++i]));
        else
            codes += char32_t(c.unicode());
    }
    return codes;
}

QString Decode(const QByteArray& bytes, Encoding from)
{
    switch (from) {
    case Encoding::Latin1: return QString::fromLatin1(bytes);
    case Encoding::UTF8: return QString::fromUtf8(bytes);
    case Encoding::MacRoman: break;
    }
    QByteArray utf8;
    iconvConvert(bytes, iconvName(from), "UTF-8", utf8, true, "\xEF\xBF\xBD", 1);
    return QString::fromUtf8(utf8);
}

QByteArray Encode(const QString& text, Encoding to)
{
    switch (to) {
    case Encoding::Latin1: return text.toLatin1();
    case Encoding::UTF8: return text.toUtf8();
    case Encoding::MacRoman: break;
    }
    QByteArray out;
    const QByteArray whole = text.toUtf8();
    if (iconvConvert(whole, "UTF-8", iconvName(to), out, false, {}, 1))
        return out;
    // Convert character by character so that one that Mac Roman lacks costs
    // only itself.
    out.clear();
    out.reserve(text.size());
    const QByteArray& utf8 = whole;
    QByteArray piece;
    qsizetype i = 0;
    while (i < utf8.size()) {
        qsizetype len = 1;
        const uchar lead = uchar(utf8[i]);
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        if (!iconvConvert(utf8.mid(i, len), "UTF-8", iconvName(to), piece, false, {}, 1))
            piece = "?";
        out += piece;
        i += len;
    }
    return out;
}

bool Convert(const QByteArray& bytes, Encoding from, Encoding to, QByteArray& out)
{
    return iconvConvert(bytes, iconvName(from), iconvName(to), out, false, {}, 1);
}

} // namespace platform
