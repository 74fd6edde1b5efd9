#include "host/SettingsFileLock.h"

#include "host/FolderOwner.h"
#include "host/SettingsWriteError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned long kRetryMs = 10;

// Whether fd is still the file at path: the holder before us may have
// removed it after we opened it.
bool StillInPlace(int fd, const QByteArray &path)
{
    struct stat held = {};
    struct stat named = {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

QString SettingsFileLock::lockPathFor(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".lock");
}

SettingsFileLock::SettingsFileLock(const QString &settingsPath, int waitMs)
    : m_lockPath(QFile::encodeName(lockPathFor(settingsPath)))
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QString why;
        const int fd = OpenLockFile(m_lockPath, &why);
        if (fd < 0)
            throw SettingsWriteError(
                settingsPath,
                QStringLiteral("cannot use its lock file %1: %2")
                    .arg(QDir::toNativeSeparators(QFile::decodeName(m_lockPath)), why));
        int result;
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        const int error = errno;
        if (result == 0 && StillInPlace(fd, m_lockPath)) {
            m_fd = fd;
            return;
        }
        ::close(fd);
        if (result == 0)
            continue; // locked a removed file: try the one now in its place
        if (error != EWOULDBLOCK)
            throw SettingsWriteError(
                settingsPath, QStringLiteral("cannot lock its lock file %1: %2")
                                  .arg(QDir::toNativeSeparators(QFile::decodeName(m_lockPath)),
                                       qt_error_string(error)));
        if (deadline.hasExpired())
            throw SettingsWriteError(
                settingsPath,
                QStringLiteral("another program is writing it (its lock file %1 stayed locked "
                               "for %2 ms)")
                    .arg(QDir::toNativeSeparators(QFile::decodeName(m_lockPath)))
                    .arg(waitMs));
        QThread::msleep(kRetryMs);
    }
}

SettingsFileLock::~SettingsFileLock()
{
    // Removed while still held, so whoever waits on this file sees it gone.
    ::unlink(m_lockPath.constData());
    ::close(m_fd);
}
