#include "host/SerialLockFiles.h"

#include "host/FileFacts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kHeadBytes = 32; // a process number and its line end, with room

} // namespace

QStringList SerialLockFilePaths(const QString &device)
{
    static const char *const folders[] = {"/var/lock",         "/etc/locks", "/var/spool/locks",
                                          "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                          "/var/lock/lockdev", "/run/lock"};
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.prepend(QLatin1String("/LCK.."));
    QStringList paths;
    for (const char *folder : folders)
        paths << QString::fromLatin1(folder) + name;
    // Qt Serial Port also tries the user's temporary folder.
    const QString temp =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    if (!temp.isEmpty() && !paths.contains(temp + name))
        paths << temp + name;
    return paths;
}

SerialLockFile LookAtLockFile(const QString &path)
{
    SerialLockFile found;
    // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer;
    // O_NOFOLLOW: a link is seen as what it is.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        struct stat status = {};
        if (errno == ENOENT || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return found; // absent, or in a folder this user may not look into
        found.state = S_ISREG(status.st_mode) ? SerialLockFile::State::Regular
                                              : SerialLockFile::State::NotAFile;
        found.kind = FileKind(status.st_mode);
        return found; // a lock file this user may not read is another's, and regular
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        found.state = SerialLockFile::State::NotAFile;
        found.kind = FileKind(status.st_mode);
    } else {
        found.state = SerialLockFile::State::Regular;
        char buffer[kHeadBytes];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        found.head = QByteArray(buffer, n > 0 ? int(n) : 0);
        found.head = found.head.left(found.head.indexOf('\n') < 0 ? found.head.size()
                                                                  : found.head.indexOf('\n'));
    }
    ::close(fd);
    return found;
}

QString PlantedLockFile::line() const
{
    return QStringLiteral("%1 is %2, not a lock file").arg(path, kind);
}

QString PlantedLockFile::remedy() const
{
    return QStringLiteral("remove it (\"sudo rm %1\"); anyone may make files in that folder, "
                          "so find out who made this one")
        .arg(path);
}

PlantedLockFile FindPlantedLockFile(const QString &device)
{
    for (const QString &path : SerialLockFilePaths(device)) {
        const SerialLockFile lock = LookAtLockFile(path);
        if (lock.state == SerialLockFile::State::NotAFile)
            return {path, lock.kind};
    }
    return {};
}
