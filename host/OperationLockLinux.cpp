#include "host/OperationLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

OperationLock::OperationLock(QString settingsPath) : m_settingsPath(std::move(settingsPath)) {}

OperationLock::~OperationLock()
{
    release();
}

QString OperationLock::lockPathFor(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".busy");
}

OperationLock::Outcome OperationLock::tryTake()
{
    if (m_fd >= 0)
        return Outcome::Taken;
    const QByteArray path = QFile::encodeName(lockPath());
    int fd;
    do {
        // Read access is all flock needs: a lock file another user left still serves.
        fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = QStringLiteral("cannot create the lock file %1: %2")
                      .arg(QDir::toNativeSeparators(lockPath()), qt_error_string(errno));
        return Outcome::Unavailable;
    }
    (void)::fchmod(fd, 0644);
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_fd = fd;
        return Outcome::Taken;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return Outcome::Busy;
    m_error = QStringLiteral("cannot lock the lock file %1: %2")
                  .arg(QDir::toNativeSeparators(lockPath()), qt_error_string(error));
    return Outcome::Unavailable;
}

void OperationLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}
