#include "host/FolderOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenRetrying(const char *path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

void GiveToFolderOwner(int fd, const QString &path)
{
    struct stat folder = {};
    const QByteArray parent = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat own = {};
    if (::stat(parent.constData(), &folder) != 0 || ::fstat(fd, &own) != 0)
        return;
    if (own.st_uid == folder.st_uid && own.st_gid == folder.st_gid)
        return;
    // A failure (not root, a file system without owners) leaves it as made.
    (void)::fchown(fd, folder.st_uid, folder.st_gid);
}

bool MakeFolders(const QString &dir)
{
    const QString absolute = QDir::cleanPath(QDir(dir).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).absolutePath();
    if (parent != absolute && !MakeFolders(parent))
        return false;
    const QByteArray name = QFile::encodeName(absolute);
    if (::mkdir(name.constData(), 0777) != 0)
        return errno == EEXIST && QFileInfo(absolute).isDir();
    const int fd = OpenRetrying(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        GiveToFolderOwner(fd, absolute);
        ::close(fd);
    }
    return true;
}

int OpenLockFile(const QByteArray &path, QString *error)
{
    // Read access is all flock needs, so a lock file that another user left
    // behind (a crash under sudo) still serves. O_NONBLOCK: opening a named
    // pipe would otherwise wait for a writer that never comes.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    for (;;) {
        int fd = OpenRetrying(path.constData(), flags);
        bool made = false;
        if (fd < 0 && errno == ENOENT) {
            fd = OpenRetrying(path.constData(), flags | O_CREAT | O_EXCL, 0644);
            if (fd < 0 && errno == EEXIST)
                continue; // made by someone else meanwhile
            made = fd >= 0;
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
        if (made)
            GiveToFolderOwner(fd, QFile::decodeName(path));
        // Readable by all whatever the umask; only its owner can change that,
        // so a failure there is no error.
        (void)::fchmod(fd, 0644);
        return fd;
    }
}
