/*
 * Takes the lock as a non-blocking flock on a descriptor kept in m_fd, and gives it up by closing
 * that descriptor. m_fd is set only once the lock is held, which is what isHeld relies on.
 */
#include "host/OperationLock.h"

#include "host/LockFile.h"
#include "host/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

OperationLock::Outcome OperationLock::tryTake()
{
    // Opening the file again would give a second open file whose flock conflicts with our own, and
    // the answer would be Busy.
    if (m_fd >= 0)
        return Outcome::Taken;
    // The folder is open only for this: the lock file stays open without it.
    const SettingsFolder folder(QFileInfo(lockPath()).absolutePath(),
                                SettingsFolder::Missing::Fail);
    QString why = folder.errorString();
    const int fd =
        folder.isOpen()
            ? OpenLockFile(folder.fd(), QFile::encodeName(QFileInfo(lockPath()).fileName()), &why)
            : -1;
    if (fd < 0) {
        m_error = QStringLiteral("cannot use the lock file %1: %2")
                      .arg(QDir::toNativeSeparators(lockPath()), why);
        return Outcome::Unavailable;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_fd = fd;
        return Outcome::Taken;
    }
    // Saved first, as close may change errno.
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
    // Makes a second release, such as the destructor's, do nothing.
    m_fd = -1;
}
