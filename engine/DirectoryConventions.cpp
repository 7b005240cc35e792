#include "DirectoryConventions.h"

#include "platform/TextEncoding.h"

#include <algorithm>

namespace directory {

QString BarSpelled(const QString& caption)
{
    QString name = caption;
    return name.replace(u' ', u'|');
}

QString Caption(const QString& storedName)
{
    QString caption = storedName;
    return caption.replace(u'|', u' ');
}

QString OrderKeyColumn(const QString& column)
{
    return kOrderKeyPrefix + BarSpelled(column);
}

std::optional<QString> DefaultSort(const QString& caption1, const QString& caption2)
{
    const std::optional<QString> first = QuoteName(OrderKeyColumn(caption1));
    const std::optional<QString> second = QuoteName(OrderKeyColumn(caption2));
    if (!first || !second)
        return std::nullopt;
    return QStringLiteral("[Data].") + *first + QStringLiteral(", [Data].") + *second;
}

QString WholeKey(const QString& key)
{
    return key + QStringLiteral(" = CAST(") + key + QStringLiteral(" AS INTEGER)");
}

std::optional<QString> QuoteName(const QString& name)
{
    if (name.contains(u']') || name.contains(QChar(0)))
        return std::nullopt;
    return u'[' + name + u']';
}

std::optional<QString> QuoteLiteral(const QString& text)
{
    if (text.contains(QChar(0)))
        return std::nullopt;
    QString literal = text;
    return u'\'' + literal.replace(u'\'', QStringLiteral("''")) + u'\'';
}

namespace {

// A character as SQLite compares names: a to z as A to Z.
char16_t nameUnit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
}

} // namespace

int CompareNames(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = nameUnit(a[i]), y = nameUnit(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool SameName(QStringView a, QStringView b)
{
    return a.size() == b.size() && CompareNames(a, b) == 0;
}

bool SameName(QStringView a, QLatin1StringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (nameUnit(a[i]) != nameUnit(QChar(b[i])))
            return false;
    }
    return true;
}

bool NameStartsWith(QStringView name, QStringView prefix)
{
    return name.size() >= prefix.size() && SameName(name.first(prefix.size()), prefix);
}

qsizetype FindInName(QStringView text, QStringView word)
{
    for (qsizetype at = 0; at + word.size() <= text.size(); ++at) {
        if (SameName(text.sliced(at, word.size()), word))
            return at;
    }
    return -1;
}

QString NameInCapitals(const QString& name)
{
    QString capitals = name;
    for (QChar& c : capitals)
        c = QChar(nameUnit(c));
    return capitals;
}

QString OrderText(const QString& plain)
{
    // Qt upper-cases a character that grows (ß to SS) by moving the rest of
    // the text along: done on the whole text that takes time by the square
    // of its length, minutes for a value of the disc. Each character is
    // upper-cased on its own, so pieces of the text, never cut between the
    // two halves of a character beyond U+FFFF, give the same.
    constexpr qsizetype kPiece = 1024;
    if (plain.size() <= kPiece)
        return plain.toUpper();
    QString upper;
    upper.reserve(plain.size() + plain.size() / 8);
    for (qsizetype at = 0; at < plain.size();) {
        qsizetype length = std::min(kPiece, plain.size() - at);
        if (at + length < plain.size() && plain.at(at + length - 1).isHighSurrogate())
            --length;
        upper += QStringView(plain).sliced(at, length).toString().toUpper();
        at += length;
    }
    return upper;
}

int CompareOrderText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

QString convKey(const QString& first, const QString& second)
{
    // Lengths, positions and codes are those of characters: a character
    // beyond U+FFFF is one, with its code point as its code.
    const std::u32string a = platform::CodePoints(first), b = platform::CodePoints(second);
    const qsizetype lenA = qsizetype(a.size()), lenB = qsizetype(b.size());
    // The code of the character at 0-based `index`; 0 beyond the text.
    auto codeAt = [](const std::u32string& text, qsizetype index) -> quint32 {
        return index < qsizetype(text.size()) ? quint32(text[size_t(index)]) : 0;
    };
    qint32 kA = 1, kB = 1;
    QString key;
    key.reserve(16);
    for (qint32 i = 0; i < 16; ++i) {
        // The counters grow while the step runs past the text's length times
        // the counter: a short text is used again and again, ever more heavily.
        if (double(lenA) < double(i) / double(kA))
            ++kA;
        if (double(lenB) < double(i) / double(kB))
            ++kB;
        // An empty text gives index i, beyond it: code 0.
        const quint32 cA = codeAt(a, lenA > 0 ? i % lenA : i);
        const quint32 cB = codeAt(b, lenB > 0 ? i % lenB : i);
        // Signed 32-bit product with wrap-around, remainder toward zero.
        const qint32 t = qint32(cA * cB * quint32(kA + kB));
        const qint32 r = t % 255;
        // Only products that wrap or turn negative (codes of 8192 and above)
        // leave 1..255; such a byte keeps the low eight bits of r + 1.
        key += QChar(char16_t(quint8(r + 1)));
    }
    return key;
}

} // namespace directory
