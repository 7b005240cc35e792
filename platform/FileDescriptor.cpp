#include "FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

int WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0 && errno != EINTR)
            return errno;
        if (step > 0)
            written += step;
    }
    return 0;
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace platform
