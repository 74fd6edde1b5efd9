#include "host/LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenRetrying(int dir, const char *name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::openat(dir, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

int OpenLockFile(int dir, const QByteArray &name, QString *error)
{
    // Read access is all flock needs, so a lock file that another user left
    // behind (a crash under sudo) still serves. O_NONBLOCK: opening a named
    // pipe would otherwise wait for a writer that never comes.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    for (;;) {
        int fd = OpenRetrying(dir, name.constData(), flags);
        if (fd < 0 && errno == ENOENT) {
            fd = OpenRetrying(dir, name.constData(), flags | O_CREAT | O_EXCL, 0600);
            if (fd < 0 && errno == EEXIST)
                continue; // made by someone else meanwhile
        }
        if (fd < 0) {
            *error = errno == ELOOP ? QStringLiteral("it is a symbolic link, not a regular file")
                                    : qt_error_string(errno);
            return -1;
        }
        struct stat status = {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            *error = QStringLiteral("not a regular file");
            ::close(fd);
            return -1;
        }
        // Readable by all whatever the umask, never more; only its owner can
        // change that, so a failure there is no error.
        if ((status.st_mode & 07777) != 0644)
            (void)::fchmod(fd, 0644);
        return fd;
    }
}

bool LockFileInPlace(int dir, const QByteArray &name, int fd)
{
    struct stat held = {};
    struct stat named = {};
    return ::fstat(fd, &held) == 0 &&
           ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
