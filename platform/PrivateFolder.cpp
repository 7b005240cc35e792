#include "PrivateFolder.h"

#include "RuntimeException.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void refuse(const FolderItem& folder, const QString& why)
{
    throw IOException(QStringLiteral("%1: %2").arg(folder.NativePath(), why));
}

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Removes everything inside the folder open at `folder`, links as links and
// never what they point at; false when something could not be removed.
bool emptyFolder(int folder)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        return false;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return false;
    }
    bool emptied = true;
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            emptied = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const bool innerEmptied = inner >= 0 && emptyFolder(inner);
            if (inner >= 0)
                ::close(inner);
            emptied = innerEmptied && ::unlinkat(folder, name, AT_REMOVEDIR) == 0 && emptied;
        } else {
            emptied = ::unlinkat(folder, name, 0) == 0 && emptied;
        }
    }
    ::closedir(entries);
    return emptied;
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
        refuse(folder, lastError());

    // Whether made now or found, it must be this user's own real folder,
    // shut to everyone else. The checks are made on the folder as opened, so
    // that nothing can be swapped in between.
    const int opened = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0) {
        const QString why = lastError();
        const bool notFolder = errno == ENOTDIR;
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            refuse(folder, QStringLiteral("it is a link"));
        refuse(folder, notFolder ? QStringLiteral("it is not a folder") : why);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{opened};
    struct stat info {};
    if (::fstat(opened, &info) != 0)
        refuse(folder, lastError());
    if (info.st_uid != ::getuid())
        refuse(folder, QStringLiteral("it belongs to another user"));
    // Others lose every access; a folder they could write into may hold
    // anything they left there, links to files of ours among them, so it is
    // emptied as well.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        if (::fchmod(opened, S_IRWXU) != 0)
            refuse(folder, lastError());
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !emptyFolder(opened))
            refuse(folder, QStringLiteral("what others left in it cannot be removed"));
    }
    return folder;
}

} // namespace platform
