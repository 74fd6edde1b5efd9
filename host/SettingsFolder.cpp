#include "host/SettingsFolder.h"

#include "host/FileFacts.h"
#include "host/SettingsLocation.h"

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
    : SettingsFolder(path, missing, ConfigurationHomeOf(QDir::cleanPath(QDir(path).absolutePath())))
{
}

SettingsFolder::SettingsFolder(const QString &path, Missing missing, const QString &strictFrom)
{
    if (!walk(QDir::cleanPath(QDir(path).absolutePath()), missing, strictFrom) && m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

SettingsFolder::~SettingsFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Whether the folder reached so far may be worked in: in the strict part,
// only when nobody but its owner may write there.
bool SettingsFolder::allowed(const struct stat &status, bool strict)
{
    if (!strict || !OthersMayWrite(status))
        return true;
    m_refused = true;
    m_refusedFolder = m_at;
    m_refusedMode = status.st_mode;
    m_error = OthersMayWriteRefusal(m_at, status.st_mode);
    return false;
}

// Makes fd the folder reached so far, taking its owner's rights when it is
// another user's.
bool SettingsFolder::enter(int fd, bool strict)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        m_error = qt_error_string(errno);
        return false;
    }
    return allowed(status, strict) && m_rights.takeFor(status.st_uid, status.st_gid, &m_error);
}

bool SettingsFolder::walk(const QString &path, Missing missing, const QString &strictFrom)
{
    const auto fail = [this](int error) {
        m_error = qt_error_string(error);
        return false;
    };
    // Each part to walk, and whether it lies in the strict part. A link's
    // target stands for the link with its last part only: the folders on the
    // way to it are above, like those above the configuration home.
    struct Part
    {
        QString name;
        bool strict;
    };
    const QString home = QDir::cleanPath(strictFrom);
    const bool inHome =
        !strictFrom.isEmpty() &&
        (path == home ||
         path.startsWith(home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/')));
    const qsizetype homeDepth = inHome ? Parts(home).size() : -1;
    QList<Part> todo;
    for (const QString &name : Parts(path))
        todo.append({name, inHome && todo.size() + 1 >= homeDepth});
    const auto linked = [](const QStringList &names, bool strict) {
        QList<Part> parts;
        for (const QString &name : names)
            parts.append({name, strict && parts.size() + 1 == names.size()});
        return parts;
    };

    m_at = QStringLiteral("/");
    const int root = OpenRoot();
    if (root < 0 || !enter(root, homeDepth == 0))
        return root < 0 ? fail(errno) : false;
    int links = 0;
    while (!todo.isEmpty()) {
        const Part part = todo.takeFirst();
        const QByteArray name = QFile::encodeName(part.name);
        if (part.name == QLatin1String(".")) {
            struct stat status = {};
            if (::fstat(m_fd, &status) != 0)
                return fail(errno);
            if (!allowed(status, part.strict))
                return false;
            continue;
        }
        const int next = OpenAt(m_fd, name);
        if (next >= 0) {
            m_at = QDir::cleanPath(m_at + QLatin1Char('/') + part.name);
            if (!enter(next, part.strict))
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
        todo = linked(Parts(QFile::decodeName(target)), part.strict) + todo;
        if (target.startsWith('/')) {
            m_at = QStringLiteral("/");
            const int top = OpenRoot();
            if (top < 0 || !enter(top, false))
                return top < 0 ? fail(errno) : false;
        }
    }
    return true;
}
