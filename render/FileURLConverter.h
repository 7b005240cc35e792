#pragma once

#include "platform/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns a file or folder into a "file:" URL for the system's URL opener, and
// a URL back into the item it names.
//
// The URL names every level from the volume down, each name in ISO Latin-1
// with the characters a URL cannot carry percent-escaped:
//     file://localhost/Volumes/<volume>/<folder>/.../<name>
// with a closing "/" for a folder. The volume this program runs from is the
// root of the file system, whose name is empty, so its URLs read
// "file://localhost/Volumes//home/...".
class FileURLConverter {
public:
    // URL for the item (empty for no item); File is none afterwards.
    explicit FileURLConverter(const FolderItem& item);
    // File for a "file:" URL; the flag has no effect.
    FileURLConverter(const QString& url, bool unused);

    QString URL;
    FolderItem File;
    QString Table; // the hexadecimal digits, "0123456789ABCDEF"

    void Constructor(const FolderItem& item);
    // One name in ISO Latin-1 (UTF-8 for a name that ISO Latin-1 cannot
    // carry), with codes 0 to 30 and 128 to 255 and the characters that mean
    // something in a URL escaped as %XX.
    QString ConvertToSafe(const QString& name) const;
    // The code of the text's first character as two hexadecimal digits.
    QString str2hex(const QString& text) const;
    // The character whose code the hexadecimal digits give.
    QString hex2str(const QString& text) const;
    void Constructor(const QString& url, bool unused);
    // The escapes undone and the name read back from ISO Latin-1.
    QString ConvertFromSafe(const QString& text) const;
    void InitConversionTable();

    // The URL of the item whose names, from the volume down to the item,
    // are `names`; what the folder-item constructor writes.
    QString URLForNames(const QStringList& names, bool folder) const;

private:
    // A name's bytes as the URL carries them: ISO Latin-1, by way of the
    // classic Mac character set the directory's names were written in; a
    // name with a character ISO Latin-1 lacks goes whole in UTF-8.
    static QByteArray NameToLatin1(const QString& name);
    // The reverse of NameToLatin1: UTF-8 when the bytes are valid UTF-8 with
    // a character beyond ISO Latin-1, ISO Latin-1 otherwise.
    static QString Latin1ToName(const QByteArray& bytes);
};
