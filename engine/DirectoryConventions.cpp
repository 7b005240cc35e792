#include "DirectoryConventions.h"

#include "platform/TextEncoding.h"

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

QString OrderText(const QString& plain)
{
    return plain.toUpper();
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
