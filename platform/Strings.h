#pragma once

#include <QByteArray>
#include <QString>

// The string services the program takes from its framework. Texts whose
// characters stand for single bytes hold ISO Latin-1 code points 0..255.
namespace platform {

// The platform's line end.
QString EndOfLine();
// Every CR LF, CR and LF of the text replaced by `with`.
QString ReplaceLineEndings(const QString& text, const QString& with);
// Upper-case hexadecimal digits of the value, without leading zeros.
QString Hex(quint64 value);

// A stored value as a grid cell, a list row, a label or a title shows it:
// its first kShownCharacters characters, and an ellipsis when it goes on.
// A value may be megabytes long; laying out more than a screen can show
// would hold up the window for nothing.
constexpr qsizetype kShownCharacters = 1000;
QString ShownText(const QString& text, qsizetype characters = kShownCharacters);
// A message box holds a few values and the words around them.
constexpr qsizetype kShownMessageCharacters = 4 * kShownCharacters;

// Each byte as the character of the same code.
QString FromBytes(const QByteArray& bytes);

// Base64 (RFC 2045); with a width above 0 a line end follows every `width`
// characters except at the very end.
QString EncodeBase64(const QByteArray& bytes, int lineWidth);
// Characters outside the Base64 alphabet are skipped.
QByteArray DecodeBase64(const QString& text);

} // namespace platform
