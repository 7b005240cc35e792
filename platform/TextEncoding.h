#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>
#include <string>

namespace platform {

// The text encodings the directory's files come in.
enum class Encoding {
    MacRoman, // the classic Macintosh character set (iconv's MACINTOSH)
    Latin1,   // ISO 8859-1
    UTF8,
};

// Bytes in `from` to text. Bytes that `from` does not define become U+FFFD.
QString Decode(const QByteArray& bytes, Encoding from);
// The text of bytes that must be UTF-8 throughout; a byte-order mark at the
// start is dropped. Returns nothing when they are not: a byte that cannot
// begin or continue a sequence, an overlong form, a surrogate, a code beyond
// U+10FFFF, or a sequence cut short, at the very end of the bytes as well.
// `firstBadByte`, when given, then receives the offset of the first byte of
// the first such sequence, so that a reader can name its line.
std::optional<QString> DecodeStrictUtf8(QByteArrayView bytes, qsizetype* firstBadByte = nullptr);
// The characters of a text as code points: a surrogate pair is one
// character, beyond U+FFFF; a surrogate that stands alone counts as itself.
std::u32string CodePoints(QStringView text);
// Text to bytes in `to`. Characters that `to` cannot carry become '?'.
QByteArray Encode(const QString& text, Encoding to);
// Re-encodes bytes from one character set to another through iconv.
// Returns false, leaving `out` empty, when a byte or character has no
// counterpart in the target set.
bool Convert(const QByteArray& bytes, Encoding from, Encoding to, QByteArray& out);

} // namespace platform
