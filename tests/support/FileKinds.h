#pragma once

#include <QByteArray>
#include <QString>

// Puts at `path` the kind of item a test reads through: "file" (holding
// `content`), "folder", "pipe" (a FIFO, which a reader would wait on for
// ever), "link" (to a file holding `content`) or "none" (nothing at all).
// False when it could not.
bool makeItem(const QString& path, const QString& kind, const QByteArray& content = {});
