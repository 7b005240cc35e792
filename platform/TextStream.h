#pragma once

#include "FolderItem.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

// Reads a text file line by line. Lines may end with CR, LF or CR LF.
class TextInputStream {
public:
    // Reads the whole file; throws IOException when it cannot be read or is
    // no regular file (a folder, a named pipe, a device).
    static TextInputStream Open(const FolderItem& file);
    // Reads a file already opened, whole or its first `mostBytes` when that
    // is not negative.
    static TextInputStream Read(QFile& opened, qint64 mostBytes = -1);

    // The encoding in which the bytes are read; UTF-8 unless set.
    void SetEncoding(Encoding encoding);
    // The next line without its line end; empty at the end of the file.
    QString ReadLine();
    // The rest of the file.
    QString ReadAll();
    bool AtEnd() const { return mPosition >= mText.size(); }
    void Close() {}

private:
    QByteArray mBytes;
    QString mText;
    qsizetype mPosition = 0;
};

// Writes `text` to `file` in one piece, replacing whatever stands under that
// name (a link itself, never the file it points at); throws IOException on
// failure, leaving nothing half-written behind.
void WriteTextFile(const FolderItem& file, const QString& text, Encoding encoding);

// The whole text of a file; throws IOException when it cannot be read or is
// no regular file.
QString ReadTextFile(const FolderItem& file, Encoding encoding);

} // namespace platform
