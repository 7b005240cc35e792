/*
 * Free text helpers for the program: line-end replacement, truncation for display, hexadecimal,
 * byte-to-character mapping and Base64 with optional wrapping.
 */
#include "Strings.h"


namespace platform {

QString EndOfLine()
{
    return QStringLiteral("\n");
}

QString ReplaceLineEndings(const QString& text, const QString& with)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            // CR LF counts as one line end, so "a\r\nb" gives a, with, b rather than two
            // replacements.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            result += with;
        } else if (c == u'\n') {
            result += with;
        } else {
            result += c;
        }
    }
    return result;
}

QString ShownText(const QString& text, qsizetype characters)
{
    if (text.size() <= characters)
        return text;
    // With characters 4, "abcdef" becomes "abcd" plus the ellipsis, five characters long.
    qsizetype cut = characters;
    // A character beyond U+FFFF is not cut in half.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QString Hex(quint64 value)
{
    return QString::number(value, 16).toUpper();
}

QString FromBytes(const QByteArray& bytes)
{
    // Bytes 0..255 map to the same code points, so no byte is lost.
    return QString::fromLatin1(bytes);
}

QString EncodeBase64(const QByteArray& bytes, int lineWidth)
{
    const QString flat = QString::fromLatin1(bytes.toBase64());
    if (lineWidth <= 0 || flat.size() <= lineWidth)
        return flat;
    QString wrapped;
    // One line end per full line: 10 characters at width 4 reserve 10 + 2 for the ends.
    wrapped.reserve(flat.size() + flat.size() / lineWidth * EndOfLine().size());
    for (qsizetype start = 0; start < flat.size(); start += lineWidth) {
        if (start > 0)
            wrapped += EndOfLine();
        wrapped += QStringView(flat).mid(start, lineWidth);
    }
    return wrapped;
}

QByteArray DecodeBase64(const QString& text)
{
    return QByteArray::fromBase64(text.toLatin1());
}

} // namespace platform
