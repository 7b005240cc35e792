// The E-string form: plain text padded with blanks to groups of 8 characters,
// each group enciphered as one block (no chaining) and written as two words of
// five printable digits, code 32 being 0 and code 126 being 94.
#include "Blowfish.h"

#include "platform/TextEncoding.h"

#include <algorithm>

namespace {

constexpr int kGroupChars = 10; // E-string characters per 8 plain characters
constexpr quint32 kDigitBase = 95;
constexpr char16_t kBlank = u' ';
// Four blanks as one word of a deciphered block.
constexpr quint32 kBlankWord = 0x20202020;

// Calls `read(codes, count)` with the characters of the text as code points,
// a character beyond U+FFFF being one. Stored texts never hold one, so they
// are read in place; only a text with surrogates is converted.
template <typename Read>
decltype(auto) withCodePoints(const QString& text, Read read)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    if (std::none_of(units, units + text.size(), [](char16_t u) { return QChar::isSurrogate(u); }))
        return read(units, text.size());
    const std::u32string codes = platform::CodePoints(text);
    return read(codes.data(), qsizetype(codes.size()));
}

// The word written in the five characters from `at`; characters past `size`
// count as blanks (digit 0). The least significant digit comes first.
template <typename Code>
quint32 wordAt(const Code* text, qsizetype size, qsizetype at)
{
    quint32 word = 0;
    for (qsizetype k = at + 4; k >= at; --k) {
        const quint32 code = k < size ? quint32(text[k]) : quint32(kBlank);
        word = word * kDigitBase + (code - quint32(kBlank));
    }
    return word;
}

// The word packed from `count` characters, the first the least significant
// byte; codes above 255 carry into the higher bytes, modulo 2^32.
template <typename Code>
quint32 packedWord(const Code* text, qsizetype count)
{
    quint32 word = 0;
    for (qsizetype k = count - 1; k >= 0; --k)
        word = word * 256u + quint32(text[k]);
    return word;
}

inline void putWordBytes(QChar* out, quint32 word)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = QChar(char16_t(word & 0xFF));
        word >>= 8;
    }
}

} // namespace

void Blowfish::DecryptString(const QString& estring, QString& plain) const
{
    DecryptLeading(estring, -1, plain);
}

bool Blowfish::DecryptLeading(const QString& estring, qsizetype characters, QString& plain) const
{
    return DecryptLeading([&estring](qsizetype units) { return units < 0 ? estring : estring.left(units); }, characters,
                          plain);
}

bool Blowfish::DecryptLeading(const StoredReader& stored, qsizetype characters, QString& plain) const
{
    // Each group of 8 plain characters is a block of its own, chained to no
    // other: the value's beginning deciphers from the beginning of the stored
    // form alone. The stored characters of the first `wanted` groups take at
    // most LeadingUnits() UTF-16 units, even if every one lay beyond U+FFFF:
    // only those are read first, however long the value.
    qsizetype units = characters < 0 ? -1 : LeadingUnits(characters);
    QString head = stored(units);
    // The reader gives fewer units than asked only when the value ends.
    bool headWhole = units < 0 || head.size() < units;
    const qsizetype wanted = characters < 0 ? -1 : (characters + 7) / 8;
    bool goesOn = false;
    withCodePoints(head, [&](const auto* in, qsizetype n) {
        qsizetype groups = (n + kGroupChars - 1) / kGroupChars;
        if (wanted >= 0 && (groups > wanted || !headWhole)) {
            groups = std::min(groups, wanted);
            goesOn = true;
        }
        plain.resize(0);
        plain.resize(groups * 8);
        GroupsDeciphered += groups;
        QChar* out = plain.data();
        for (qsizetype g = 0; g < groups; ++g) {
            const qsizetype p = g * kGroupChars;
            quint32 l = wordAt(in, n, p);
            quint32 r = wordAt(in, n, p + 5);
            DecryptLong(l, r);
            putWordBytes(out + g * 8, l);
            putWordBytes(out + g * 8 + 4, r);
        }
    });
    auto endsInBlank = [&plain] { return !plain.isEmpty() && plain.back() == QChar(kBlank); };
    if (goesOn && endsInBlank()) {
        // The blanks the beginning ends in belong to the text only when
        // something else follows them; blanks to the end of the value are
        // its padding, and go as DecryptString drops them.
        std::u32string codes = platform::CodePoints(head);
        for (qsizetype g = plain.size() / 8;; ++g) {
            // Only whole groups count while the stored form may go on; a
            // character beyond U+FFFF cut in half at the end is not one.
            auto complete = [&] {
                const qsizetype n = qsizetype(codes.size()) - (!headWhole && head.back().isHighSurrogate() ? 1 : 0);
                return headWhole ? (n + kGroupChars - 1) / kGroupChars : n / kGroupChars;
            };
            while (g >= complete() && !headWhole) {
                units = std::max(units * 2, (g + 1) * kGroupChars * 2);
                head = stored(units);
                headWhole = head.size() < units;
                codes = platform::CodePoints(head);
            }
            if (g >= complete()) {
                goesOn = false; // blanks to the end
                break;
            }
            const qsizetype n = qsizetype(codes.size());
            quint32 l = wordAt(codes.data(), n, g * kGroupChars);
            quint32 r = wordAt(codes.data(), n, g * kGroupChars + 5);
            DecryptLong(l, r);
            ++GroupsDeciphered;
            if (l != kBlankWord || r != kBlankWord)
                break; // something else follows: the blanks stay
        }
    }
    if (goesOn)
        return false;
    // The padding blanks go, and with them any blank the text itself ended in.
    qsizetype length = plain.size();
    while (length > 0 && plain.at(length - 1) == QChar(kBlank))
        --length;
    plain.truncate(length);
    return true;
}

qsizetype Blowfish::LeadingUnits(qsizetype characters)
{
    return (characters + 7) / 8 * kGroupChars * 2;
}

quint32 Blowfish::EStringtoLong(const QString& text) const
{
    return withCodePoints(text, [](const auto* codes, qsizetype n) { return wordAt(codes, n, 0); });
}

void Blowfish::LongtoString(qint32 word, QString& text) const
{
    text.resize(4);
    putWordBytes(text.data(), quint32(word));
}

void Blowfish::LongToEString(quint32 word, QString& text) const
{
    text.resize(5);
    for (int i = 0; i < 5; ++i) {
        const quint32 digit = word % kDigitBase;
        text[i] = QChar(char16_t(digit + kBlank));
        word = (word - digit) / kDigitBase;
    }
}

quint32 Blowfish::StringToLong(const QString& text) const
{
    return withCodePoints(text, [](const auto* codes, qsizetype n) { return packedWord(codes, n); });
}

void Blowfish::EncryptString(QString& plain, QString& estring) const
{
    estring.clear();
    // Groups are counted in characters, so a character beyond U+FFFF takes
    // one place in its group, as the decoder reads it.
    const qsizetype characters = withCodePoints(plain, [](const auto*, qsizetype n) { return n; });
    if (const qsizetype rest = characters % 8)
        plain.append(QString(8 - rest, QChar(kBlank)));
    withCodePoints(plain, [&](const auto* in, qsizetype n) {
        estring.reserve(n / 8 * kGroupChars);
        QString word;
        for (qsizetype p = 0; p < n; p += 8) {
            quint32 l = packedWord(in + p, 4);
            quint32 r = packedWord(in + p + 4, 4);
            EncryptLong(l, r);
            LongToEString(l, word);
            estring += word;
            LongToEString(r, word);
            estring += word;
        }
    });
}
