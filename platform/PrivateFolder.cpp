#include "PrivateFolder.h"

#include "FileDescriptor.h"
#include "RuntimeException.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// A name no one can guess ahead, so that nothing is waiting under it.
QString randomName(const QString& prefix)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = prefix;
    for (int i = 0; i < 12; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

// Whether the folder open at `folder` holds nothing.
bool isEmpty(int folder)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return false;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            empty = false;
    ::closedir(entries);
    return empty;
}

} // namespace

PrivateFolder::PrivateFolder(QString prefix) : mPrefix(std::move(prefix))
{
}

PrivateFolder::~PrivateFolder()
{
    Remove();
}

void PrivateFolder::Make(const FolderItem& parent)
{
    if (IsMade())
        return;
    if (parent.IsNull())
        throw IOException(QStringLiteral("No folder can be made: the system names no folder for temporary files."));
    const auto refuse = [&parent](const QString& why) {
        return IOException(QStringLiteral("No folder can be made in %1: %2.").arg(parent.NativePath(), why));
    };
    const int opened = ::open(QFile::encodeName(parent.NativePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        throw refuse(ErrorText(errno));
    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } parentCloser{opened};

    QString name;
    for (int attempt = 0; name.isEmpty(); ++attempt) {
        const QString candidate = randomName(mPrefix);
        if (::mkdirat(opened, QFile::encodeName(candidate).constData(), S_IRWXU) == 0)
            name = candidate;
        else if (errno != EEXIST || attempt == 100)
            throw refuse(ErrorText(errno));
    }
    // Between the making and the opening, anyone who may rename entries of
    // the parent could have put something else under the name. Only the
    // empty folder of this user's, shut to others, that was just made is
    // taken; anything else is left where it stands.
    const int folder
        = ::openat(opened, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    Closer folderCloser{folder};
    struct stat info {};
    if (folder < 0 || ::fstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 || !isEmpty(folder))
        throw refuse(QStringLiteral("another item took the place of the folder made"));

    mParent = std::exchange(parentCloser.fd, -1);
    mFolder = std::exchange(folderCloser.fd, -1);
    mName = name;
    mParentItem = parent;
    mDevice = info.st_dev;
    mInode = info.st_ino;
}

FolderItem PrivateFolder::Write(const QString& name, const QByteArray& bytes)
{
    const FolderItem shown = mParentItem.Child(mName).Child(name);
    if (!IsMade() || shown.IsNull())
        throw IOException(QStringLiteral("No file named %1 can be written.").arg(name));
    const auto failure = [&shown](const char* what, int error) {
        return IOException(
            QStringLiteral("Cannot %1 %2: %3").arg(QLatin1String(what), shown.NativePath(), ErrorText(error)));
    };
    // The folder is this run's own and shut to others: a fresh name in it
    // holds nothing, and the rename replaces only what this run wrote.
    const QByteArray temporary = QFile::encodeName(u'.' + name + u'.' + QString::number(++mWrites));
    const int fd = ::openat(mFolder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw failure("create", errno);
    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::renameat(mFolder, temporary.constData(), mFolder, QFile::encodeName(name).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(mFolder, temporary.constData(), 0);
        throw failure("write", error);
    }
    if (!mWritten.contains(name))
        mWritten << name;
    return FolderItem(QStringLiteral("/proc/self/fd/%1/").arg(mFolder) + name);
}

void PrivateFolder::Remove()
{
    if (!IsMade())
        return;
    for (const QString& name : std::as_const(mWritten))
        ::unlinkat(mFolder, QFile::encodeName(name).constData(), 0);
    // The folder goes by its name, so only while that name still leads to
    // it. Only someone who may rename entries of the parent could swap
    // another empty folder in between the look and the removal, and whoever
    // may do that may as well remove that folder themselves.
    struct stat named {};
    const QByteArray name = QFile::encodeName(mName);
    if (::fstatat(mParent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(named.st_mode)
        && named.st_dev == mDevice && named.st_ino == mInode)
        ::unlinkat(mParent, name.constData(), AT_REMOVEDIR);
    ::close(mFolder);
    ::close(mParent);
    mFolder = -1;
    mParent = -1;
    mWritten.clear();
}

} // namespace platform
