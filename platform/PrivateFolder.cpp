#include "PrivateFolder.h"

#include "RuntimeException.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void refuse(const FolderItem& folder, const QString& why)
{
    throw IOException(QStringLiteral("%1: %2").arg(folder.NativePath(), why));
}

} // namespace

QString PrivateFolderName(const QString& program)
{
    return program + u'-' + QString::number(::getuid());
}

FolderItem PrivateFolder(const FolderItem& parent, const QString& name)
{
    const FolderItem folder = parent.Child(name);
    if (folder.IsNull())
        throw IOException(QStringLiteral("No folder named %1 can be made in %2.").arg(name, parent.NativePath()));
    const QByteArray path = folder.NativePath().toLocal8Bit();
    if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        refuse(folder, QString::fromLocal8Bit(std::strerror(errno)));

    // Whether made now or found, it must be this user's own real folder,
    // shut to everyone else; a folder of ours with wider permissions is shut.
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        refuse(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        refuse(folder, QStringLiteral("it is a link"));
    if (!S_ISDIR(info.st_mode))
        refuse(folder, QStringLiteral("it is not a folder"));
    if (info.st_uid != ::getuid())
        refuse(folder, QStringLiteral("it belongs to another user"));
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path.constData(), S_IRWXU) != 0)
        refuse(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return folder;
}

} // namespace platform
