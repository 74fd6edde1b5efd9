#include "host/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40; // as the kernel allows in one path
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int OpenRoot()
{
    int fd;
    do {
        fd = ::open("/", kFolderFlags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenAt(int dir, const QByteArray &name)
{
    int fd;
    do {
        fd = ::openat(dir, name.constData(), kFolderFlags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

QStringList Parts(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The target of the link name in dir, or empty with errno set.
QByteArray LinkTarget(int dir, const QByteArray &name)
{
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlinkat(dir, name.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size()) {
        errno = n < 0 ? errno : ENAMETOOLONG;
        return {};
    }
    target.truncate(n);
    return target;
}

} // namespace

SettingsFolder::SettingsFolder(const QString &path, Missing missing)
{
    if (!walk(QDir::cleanPath(QDir(path).absolutePath()), missing) && m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

SettingsFolder::~SettingsFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Makes fd the folder reached so far, taking its owner's rights when it is
// another user's.
bool SettingsFolder::enter(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        m_error = qt_error_string(errno);
        return false;
    }
    return m_rights.takeFor(status.st_uid, status.st_gid, &m_error);
}

bool SettingsFolder::walk(const QString &path, Missing missing)
{
    const auto fail = [this](int error) {
        m_error = qt_error_string(error);
        return false;
    };
    const int root = OpenRoot();
    if (root < 0 || !enter(root))
        return root < 0 ? fail(errno) : false;
    QStringList todo = Parts(path);
    int links = 0;
    while (!todo.isEmpty()) {
        const QString part = todo.takeFirst();
        const QByteArray name = QFile::encodeName(part);
        if (part == QLatin1String("."))
            continue;
        const int next = OpenAt(m_fd, name);
        if (next >= 0) {
            if (!enter(next))
                return false;
            continue;
        }
        const int error = errno;
        struct stat status = {};
        if (error == ENOENT && missing == Missing::Make) {
            if (::mkdirat(m_fd, name.constData(), 0777) != 0 && errno != EEXIST)
                return fail(errno);
            todo.prepend(part); // open what is there now
            continue;
        }
        if ((error != ELOOP && error != ENOTDIR) ||
            ::fstatat(m_fd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(status.st_mode))
            return fail(error);
        // A link is followed with the rights of its owner.
        if (++links > kMaxLinks)
            return fail(ELOOP);
        if (!m_rights.takeFor(status.st_uid, status.st_gid, &m_error))
            return false;
        const QByteArray target = LinkTarget(m_fd, name);
        if (target.isEmpty())
            return fail(errno);
        todo = Parts(QFile::decodeName(target)) + todo;
        if (target.startsWith('/')) {
            const int top = OpenRoot();
            if (top < 0 || !enter(top))
                return top < 0 ? fail(errno) : false;
        }
    }
    return true;
}
