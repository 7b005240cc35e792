#pragma once

#include <QByteArray>
#include <QString>

// What the files the program writes itself share, below Qt's file classes:
// they are written through descriptors opened with flags Qt does not offer.
namespace platform {

// Writes all of `bytes` to the open descriptor, going on after a signal
// breaks in; 0, or the error that stopped it.
int WriteAll(int fd, const QByteArray& bytes);

// The system's text for an error number.
QString ErrorText(int error);

} // namespace platform
