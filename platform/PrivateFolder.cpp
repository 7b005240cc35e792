#include "PrivateFolder.h"

#include "FileDescriptor.h"
#include "RuntimeException.h"

#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <climits>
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

// Removes the folder named `name` in `parent` if that name still leads to
// the folder made, the one of `device` and `inode`. Only someone who may
// rename entries of the parent could swap another empty folder in between
// the look and the removal, and whoever may do that may as well remove that
// folder themselves. Safe in a signal handler.
void removeFolderMade(int parent, const char* name, dev_t device, ino_t inode)
{
    struct stat named {};
    if (::fstatat(parent, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(named.st_mode) && named.st_dev == device
        && named.st_ino == inode)
        ::unlinkat(parent, name, AT_REMOVEDIR);
}

// A run makes one folder, the page folder; a test makes a few at once.
constexpr int kFoldersAtOnce = 4;
// Each file's name and the name it is written under: the page alone needs two.
constexpr int kFilesAtOnce = 8;

// What RemoveAllAtOnce needs of a folder, kept where a signal handler reads
// it with no lock and no allocation. Make takes a free place, fills it and
// shows it by storing the folder's descriptor last; Write adds a file's
// names, and shows them by the count, before the file is made; Remove hides
// the place before it closes anything, and frees it after.
struct AtOnce {
    std::atomic<bool> taken{false};
    std::atomic<int> folder{-1};
    int parent = -1;
    char name[NAME_MAX + 1] = {};
    dev_t device = 0;
    ino_t inode = 0;
    char files[kFilesAtOnce][NAME_MAX + 1] = {};
    std::atomic<int> fileCount{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may only read atomics that take no lock");
AtOnce gAtOnce[kFoldersAtOnce];

// Copies `name` into a place of RemoveAllAtOnce's; false when it does not fit.
bool copyName(char (&to)[NAME_MAX + 1], const QByteArray& name)
{
    if (name.isEmpty() || name.size() > NAME_MAX)
        return false;
    std::memcpy(to, name.constData(), size_t(name.size()));
    to[name.size()] = '\0';
    return true;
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

    for (int place = 0; place < kFoldersAtOnce && mReady < 0; ++place) {
        AtOnce& ready = gAtOnce[place];
        if (ready.taken.exchange(true))
            continue;
        mReady = place;
        ready.parent = mParent;
        copyName(ready.name, QFile::encodeName(mName)); // a random name of a few letters: it fits
        ready.device = mDevice;
        ready.inode = mInode;
        ready.fileCount.store(0, std::memory_order_release);
        ready.folder.store(mFolder, std::memory_order_release);
    }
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
    // The folder is this run's own and shut to others: what stands under the
    // name a file is written under is a leftover of this run's, and the
    // rename replaces only what this run wrote.
    const QByteArray temporary = QFile::encodeName(u'.' + name + QStringLiteral(".new"));
    if (!mWritten.contains(name) && mReady >= 0) {
        // Both names are ready before the file is made. A folder holds one
        // page; names beyond its places are removed only by Remove.
        AtOnce& ready = gAtOnce[mReady];
        const int count = ready.fileCount.load(std::memory_order_relaxed);
        if (count + 2 <= kFilesAtOnce && copyName(ready.files[count], QFile::encodeName(name))
            && copyName(ready.files[count + 1], temporary))
            ready.fileCount.store(count + 2, std::memory_order_release);
    }
    ::unlinkat(mFolder, temporary.constData(), 0);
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
    if (mReady >= 0)
        gAtOnce[mReady].folder.store(-1, std::memory_order_release);
    for (const QString& name : std::as_const(mWritten))
        ::unlinkat(mFolder, QFile::encodeName(name).constData(), 0);
    // The folder goes by its name, so only while that name still leads to it.
    removeFolderMade(mParent, QFile::encodeName(mName).constData(), mDevice, mInode);
    ::close(mFolder);
    ::close(mParent);
    mFolder = -1;
    mParent = -1;
    mWritten.clear();
    if (mReady >= 0)
        gAtOnce[std::exchange(mReady, -1)].taken.store(false, std::memory_order_release);
}

void PrivateFolder::RemoveAllAtOnce() noexcept
{
    for (const AtOnce& ready : gAtOnce) {
        const int folder = ready.folder.load(std::memory_order_acquire);
        if (folder < 0)
            continue;
        const int count = ready.fileCount.load(std::memory_order_acquire);
        for (int file = 0; file < count; ++file)
            ::unlinkat(folder, ready.files[file], 0);
        removeFolderMade(ready.parent, ready.name, ready.device, ready.inode);
    }
}

} // namespace platform
