/*
 * Creates one kind of filesystem entry at a path, picked by the kind string, and reports whether
 * that worked.
 */
#include "FileKinds.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

bool makeItem(const QString& path, const QString& kind, const QByteArray& content)
{
    // "none" creates nothing and succeeds only when nothing already exists at the path.
    if (kind == QLatin1String("none"))
        return !QFile::exists(path);
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("pipe"))
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    const bool link = kind == QLatin1String("link");
    if (!link && kind != QLatin1String("file"))
        return false;
    // For a link, the content goes into path plus ".target", and the path itself becomes a
    // symbolic link to that file.
    QFile file(link ? path + QStringLiteral(".target") : path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return !link || QFile::link(file.fileName(), path);
}
