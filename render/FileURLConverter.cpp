#include "FileURLConverter.h"

#include "platform/TextEncoding.h"

#include <QList>
#include <QStringDecoder>

namespace {

const QString kPrefix = QStringLiteral("file://localhost/Volumes");
const QString kVolumesField = QStringLiteral("Volumes");

// Characters between 31 and 127 that stand for something in a URL (or that
// browsers do not take literally) and are therefore escaped.
const QString kUnsafe = QStringLiteral(" <>\"#%{}|\\/^~[]'");

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// One character as ISO Latin-1 by way of Mac OS Roman, through the system's
// converter; false when either set lacks it.
bool throughMacRoman(const QString& character, QByteArray& latin1)
{
    const QByteArray mac = platform::Encode(character, platform::Encoding::MacRoman);
    // The encoder writes "?" for a character Mac Roman lacks.
    if (mac == "?" && character != u'?')
        return false;
    return platform::Convert(mac, platform::Encoding::MacRoman, platform::Encoding::Latin1, latin1);
}

// Whether any character of the name lies beyond ISO Latin-1.
bool beyondLatin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

} // namespace

FileURLConverter::FileURLConverter(const FolderItem& item)
{
    Constructor(item);
}

FileURLConverter::FileURLConverter(const QString& url, bool unused)
{
    Constructor(url, unused);
}

void FileURLConverter::Constructor(const FolderItem& item)
{
    InitConversionTable();
    File = item;
    if (File.IsNull())
        return;
    const bool folder = File.Directory();
    // The walk climbs from the item through its folders to the volume, whose
    // parent is none; File ends up none.
    QStringList names;
    while (!File.IsNull()) {
        names.prepend(File.Name());
        File = File.Parent();
    }
    URL = URLForNames(names, folder);
}

QString FileURLConverter::URLForNames(const QStringList& names, bool folder) const
{
    QString path = folder ? QStringLiteral("/") : QString();
    for (auto name = names.crbegin(); name != names.crend(); ++name)
        path = u'/' + ConvertToSafe(*name) + path;
    return kPrefix + path;
}

QByteArray FileURLConverter::NameToLatin1(const QString& name)
{
    // A name that ISO Latin-1 cannot carry whole is written whole in UTF-8,
    // never half and half: a URL opener can read a name in one encoding, and
    // so can ConvertFromSafe.
    if (beyondLatin1(name))
        return name.toUtf8();
    QByteArray bytes;
    for (const QChar c : name) {
        QByteArray latin1;
        if (throughMacRoman(QString(c), latin1))
            bytes += latin1;
        else
            bytes += char(c.unicode()); // in ISO Latin-1 though not in Mac Roman
    }
    return bytes;
}

QString FileURLConverter::ConvertToSafe(const QString& name) const
{
    QString safe;
    for (const char byte : NameToLatin1(name)) {
        const uchar code = uchar(byte);
        // 31 and 127 pass unescaped: the escaped control range ends at 30.
        if (code < 31 || code > 127 || kUnsafe.contains(QChar(code)))
            safe += u'%' + str2hex(QString(QChar(code)));
        else
            safe += QChar(code);
    }
    return safe;
}

QString FileURLConverter::str2hex(const QString& text) const
{
    const uint code = text.isEmpty() ? 0 : text[0].unicode() & 0xFF;
    return Table.mid(int(code / 16), 1) + Table.mid(int(code % 16), 1);
}

QString FileURLConverter::hex2str(const QString& text) const
{
    bool ok = false;
    const uint code = text.toUInt(&ok, 16);
    return ok && code <= 0xFFFF ? QString(QChar(char16_t(code))) : QString();
}

void FileURLConverter::Constructor(const QString& url, bool)
{
    InitConversionTable();
    URL = url;
    File = {};
    if (url.left(5).toLower() != QLatin1String("file:"))
        return;

    // Fields are counted from 1: "file:", "", the host, then the path. The
    // URLs this class writes carry "Volumes" in field 4 and the volume in
    // field 5; other URLs carry the volume in field 4.
    const QStringList fields = url.split(u'/');
    const auto field = [&fields](qsizetype k) { return k <= fields.size() ? fields[k - 1] : QString(); };
    const bool volumesLayout = fields.size() >= 5 && field(4) == kVolumesField;
    const QString volume = ConvertFromSafe(field(volumesLayout ? 5 : 4));
    const qsizetype firstName = volumesLayout ? 6 : 5;

    // Volume names compare as the Mac compares them, without regard to case;
    // a volume that is not mounted falls back to the start-up volume.
    const QList<FolderItem> volumes = FolderItem::Volumes();
    File = volumes.value(0);
    for (const FolderItem& candidate : volumes)
        if (candidate.Name().compare(volume, Qt::CaseInsensitive) == 0)
            File = candidate;

    for (qsizetype k = firstName; k <= fields.size(); ++k) {
        const QString name = ConvertFromSafe(field(k));
        // An empty step (the closing "/" of a folder, or "//") names no
        // level of its own.
        if (!name.isEmpty())
            File = File.Child(name);
    }
}

QString FileURLConverter::ConvertFromSafe(const QString& text) const
{
    QByteArray bytes;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        // A "%" without two hexadecimal digits after it is no escape and is
        // kept as it stands.
        if (c == u'%' && i + 2 < length && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            bytes += char(hex2str(text.mid(i + 1, 2)).at(0).unicode());
            i += 2;
        } else if (c.unicode() <= 0xFF) {
            bytes += char(c.unicode());
        } else {
            bytes += QString(c).toUtf8();
        }
    }
    return Latin1ToName(bytes);
}

QString FileURLConverter::Latin1ToName(const QByteArray& bytes)
{
    // The names that NameToLatin1 writes in UTF-8 are those with a character
    // beyond ISO Latin-1; every other name is read as ISO Latin-1.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString wide = utf8(bytes);
    if (!utf8.hasError() && beyondLatin1(wide))
        return wide;
    QString name;
    for (const char byte : bytes) {
        QByteArray mac;
        if (platform::Convert(QByteArray(1, byte), platform::Encoding::Latin1, platform::Encoding::MacRoman, mac))
            name += platform::Decode(mac, platform::Encoding::MacRoman);
        else
            name += QChar(uchar(byte)); // in ISO Latin-1 though not in Mac Roman
    }
    return name;
}

void FileURLConverter::InitConversionTable()
{
    Table = QStringLiteral("0123456789ABCDEF");
}
