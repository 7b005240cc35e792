#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// What the files the program writes itself share, below Qt's file classes:
// they are written through descriptors opened with flags Qt does not offer.
namespace platform {

// Writes all of `bytes` to the open descriptor, going on after a signal
// breaks in; 0, or the error that stopped it.
int WriteAll(int fd, const QByteArray& bytes);

// Opens the regular file at `path` for reading into `file`, never waiting:
// whatever stands under the name when it is opened is what is judged, and a
// pipe or a device put there after a check is refused, not waited on for a
// writer that may never come. False, with the file closed, when it cannot be
// opened (errno says why) or is no regular file (errno 0).
bool OpenRegularFile(const QString& path, QFile& file);

// The path of the file an open QFile reads, every link resolved, as the
// system has it now; empty when it is no longer there.
QString OpenedPath(const QFile& file);

// The system's text for an error number.
QString ErrorText(int error);

} // namespace platform
