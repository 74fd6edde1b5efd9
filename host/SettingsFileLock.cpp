/*
 * Holds an exclusive flock on the settings file's lock file for as long as the object lives. Both
 * constructors settle on a folder descriptor, from a folder opened here or from the caller's, and
 * hand over to take(), which opens, locks and verifies the file in a loop until it succeeds, meets
 * an error or runs out of time. The destructor works with the same descriptor and name.
 */
#include "host/SettingsFileLock.h"

#include "host/LockFile.h"
#include "host/SettingsFolder.h"
#include "host/SettingsWriteError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr unsigned long kRetryMs = 10;

} // namespace

QString SettingsFileLock::lockPathFor(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".lock");
}

SettingsFileLock::SettingsFileLock(const QString &settingsPath, int waitMs)
    : m_ownFolder(std::make_unique<SettingsFolder>(QFileInfo(settingsPath).absolutePath(),
                                                   SettingsFolder::Missing::Fail))
{
    if (!m_ownFolder->isOpen())
        throw SettingsWriteError(settingsPath,
                                 QStringLiteral("cannot use its lock file %1: %2")
                                     .arg(QDir::toNativeSeparators(lockPathFor(settingsPath)),
                                          m_ownFolder->errorString()));
    m_dir = m_ownFolder->fd();
    take(settingsPath, waitMs);
}

SettingsFileLock::SettingsFileLock(const SettingsFolder &folder, const QString &settingsPath,
                                   int waitMs)
    : m_dir(folder.fd())
{
    take(settingsPath, waitMs);
}

void SettingsFileLock::take(const QString &settingsPath, int waitMs)
{
    const QString lockPath = QDir::toNativeSeparators(lockPathFor(settingsPath));
    // Only the bare name is kept, because opening, checking and removing the lock file all work
    // relative to m_dir.
    m_name = QFile::encodeName(QFileInfo(lockPathFor(settingsPath)).fileName());
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QString why;
        const int fd = OpenLockFile(m_dir, m_name, &why);
        if (fd < 0)
            throw SettingsWriteError(
                settingsPath, QStringLiteral("cannot use its lock file %1: %2").arg(lockPath, why));
        int result;
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        // Saved at once, since LockFileInPlace and close may change errno before it is tested
        // below.
        const int error = errno;
        if (result == 0 && LockFileInPlace(m_dir, m_name, fd)) {
            m_fd = fd;
            return;
        }
        ::close(fd);
        if (result == 0)
            continue; // locked a removed file: try the one now in its place
        if (error != EWOULDBLOCK)
            throw SettingsWriteError(settingsPath,
                                     QStringLiteral("cannot lock its lock file %1: %2")
                                         .arg(lockPath, qt_error_string(error)));
        // Tested only after a failed attempt, so a waitMs of 0 still tries once. With 25 ms the
        // attempts come at about 0, 10, 20 and 30 ms, and the last one gives up.
        if (deadline.hasExpired())
            throw SettingsWriteError(
                settingsPath,
                QStringLiteral("another program is writing it (its lock file %1 stayed locked "
                               "for %2 ms)")
                    .arg(lockPath)
                    .arg(waitMs));
        QThread::msleep(kRetryMs);
    }
}

// Runs only if the constructor finished, so m_fd holds the lock here; take() closes its descriptor
// itself before it throws. Closing before unlinking would let another process lock this file and
// then lose its name to our unlink. m_ownFolder is destroyed after this body, so m_dir is still
// open for the call.
SettingsFileLock::~SettingsFileLock()
{
    // Removed while still held, so whoever waits on this file sees it gone.
    ::unlinkat(m_dir, m_name.constData(), 0);
    ::close(m_fd);
}
