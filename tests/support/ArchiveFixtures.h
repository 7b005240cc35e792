#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <utility>

// The containers office documents are kept in, written as their programs
// write them, for tests that need a document of a given shape (and the
// programs and installer packages dressed up as one).

// A zip archive of the entries, in the order given, each stored as it is.
QByteArray zipArchive(const QList<std::pair<QByteArray, QByteArray>>& entries);

// A compound file (version 3, sectors of 512 bytes) holding the streams and
// the (empty) storages at its root, its root storage of the class given.
// Each stream is kept in the file's own sectors, so one shorter than 4096
// bytes is filled up to that with zeros; the allocation table grows past the
// header's list of its sectors when the streams are large enough (some 7
// megabytes).
QByteArray compoundFile(const QList<std::pair<QString, QByteArray>>& streams, const QUuid& rootClass = {},
                        const QStringList& storages = {});
