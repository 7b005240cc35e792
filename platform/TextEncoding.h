#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The text encodings the directory's files come in.
enum class Encoding {
    MacRoman, // the classic Macintosh character set (iconv's MACINTOSH)
    Latin1,   // ISO 8859-1
    UTF8,
};

// Bytes in `from` to text. Bytes that `from` does not define become U+FFFD.
QString Decode(const QByteArray& bytes, Encoding from);
// Text to bytes in `to`. Characters that `to` cannot carry become '?'.
QByteArray Encode(const QString& text, Encoding to);
// Re-encodes bytes from one character set to another through iconv.
// Returns false, leaving `out` empty, when a byte or character has no
// counterpart in the target set.
bool Convert(const QByteArray& bytes, Encoding from, Encoding to, QByteArray& out);

} // namespace platform
