/*
 * Wraps POSIX calls for the program's own files: a write loop that rides out signals, a
 * non-blocking open that keeps only regular files, an open file's current path read from
 * /proc/self/fd, and the text for an error number.
 */
#include "FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // A step of 0 or an EINTR failure loops again; any other failure returns errno at once,
        // with the earlier bytes already written.
        if (step < 0 && errno != EINTR)
            return errno;
        if (step > 0)
            written += step;
    }
    return 0;
}

bool OpenRegularFile(const QString& path, QFile& file)
{
    file.close();
    if (path.isEmpty())
        return false;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is cleared again once the
    // file is found regular.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        // Zeroed so a caller can tell a non-regular file from a failed open.
        errno = 0;
        return false;
    }
    return true;
}

QString OpenedPath(const QFile& file)
{
    if (file.handle() < 0)
        return {};
    char target[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(file.handle());
    const ssize_t length = ::readlink(link.constData(), target, PATH_MAX);
    if (length <= 0 || target[0] != '/')
        return {};
    const QByteArray path(target, length);
    // A file removed since it was opened is reported with this mark: it has
    // no path any more.
    if (path.endsWith(" (deleted)"))
        return {};
    return QFile::decodeName(path);
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace platform
