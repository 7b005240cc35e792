// The E-string form: plain text padded with blanks to groups of 8 characters,
// each group enciphered as one block (no chaining) and written as two words of
// five printable digits, code 32 being 0 and code 126 being 94.
#include "Blowfish.h"

namespace {

constexpr int kGroupChars = 10; // E-string characters per 8 plain characters
constexpr quint32 kDigitBase = 95;
constexpr char16_t kBlank = u' ';

// The word written in the five characters from `at`; characters past `size`
// count as blanks (digit 0). The least significant digit comes first.
inline quint32 wordAt(const QChar* text, qsizetype size, qsizetype at)
{
    quint32 word = 0;
    for (qsizetype k = at + 4; k >= at; --k) {
        const quint32 code = k < size ? text[k].unicode() : quint32(kBlank);
        word = word * kDigitBase + (code - quint32(kBlank));
    }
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
    const qsizetype n = estring.size();
    const qsizetype groups = (n + kGroupChars - 1) / kGroupChars;
    plain.resize(0);
    plain.resize(groups * 8);
    const QChar* in = estring.constData();
    QChar* out = plain.data();
    for (qsizetype g = 0; g < groups; ++g) {
        const qsizetype p = g * kGroupChars;
        quint32 l = wordAt(in, n, p);
        quint32 r = wordAt(in, n, p + 5);
        DecryptLong(l, r);
        putWordBytes(out + g * 8, l);
        putWordBytes(out + g * 8 + 4, r);
    }
    // The padding blanks go, and with them any blank the text itself ended in.
    qsizetype length = plain.size();
    while (length > 0 && out[length - 1] == QChar(kBlank))
        --length;
    plain.truncate(length);
}

quint32 Blowfish::EStringtoLong(const QString& text) const
{
    return wordAt(text.constData(), text.size(), 0);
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
    quint32 word = 0;
    for (qsizetype k = text.size() - 1; k >= 0; --k)
        word = word * 256u + text[k].unicode();
    return word;
}

void Blowfish::EncryptString(QString& plain, QString& estring) const
{
    estring.clear();
    if (const qsizetype rest = plain.size() % 8)
        plain.append(QString(8 - rest, QChar(kBlank)));
    estring.reserve(plain.size() / 8 * kGroupChars);
    QString word;
    for (qsizetype p = 0; p < plain.size(); p += 8) {
        quint32 l = StringToLong(plain.mid(p, 4));
        quint32 r = StringToLong(plain.mid(p + 4, 4));
        EncryptLong(l, r);
        LongToEString(l, word);
        estring += word;
        LongToEString(r, word);
        estring += word;
    }
}
