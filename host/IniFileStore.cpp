#include "host/IniFileStore.h"

#include "host/DescriptorWrite.h"
#include "host/HostLog.h"
#include "host/IniDocument.h"
#include "host/IniSnapshot.h"
#include "host/SettingsFileLock.h"
#include "host/SettingsFolder.h"
#include "host/SettingsWriteError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFileFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The permissions a new file gets from this process's umask.
mode_t NewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            bool ok = false;
            const uint mask = line.startsWith("Umask:") ? line.mid(6).trimmed().toUInt(&ok, 8) : 0;
            if (ok)
                return 0666 & ~mode_t(mask);
        }
    }
    return 0644;
}

// The new file takes the old one's owner, group and permissions, or the
// permissions a new file gets, before it takes the old one's place. Only root
// may give a file away: anyone else keeps the file as theirs (an owner that is
// not allowed is no failure). Never the set-id or sticky bits.
void SetOwnerAndMode(int fd, const struct stat *old, const QString &path)
{
    if (old && ::fchown(fd, old->st_uid, old->st_gid) != 0 && errno != EPERM && errno != EINVAL)
        throw SettingsWriteError(path, qt_error_string(errno));
    if (::fchmod(fd, old ? old->st_mode & 0777 : NewFileMode()) != 0)
        throw SettingsWriteError(path, qt_error_string(errno));
}

// At most maxBytes from fd; false with errno set when a read fails.
bool ReadUpTo(int fd, qint64 maxBytes, QByteArray *bytes)
{
    // In pieces: a single read of maxBytes would claim the whole limit first.
    while (bytes->size() < maxBytes) {
        char piece[64 * 1024];
        const ssize_t n =
            ::read(fd, piece, size_t(std::min<qint64>(sizeof piece, maxBytes - bytes->size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        bytes->append(piece, n);
    }
    return true;
}

} // namespace

QString IniFileStore::savingPathFor(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".saving");
}

int IniFileStore::openFile(int dir, int access, struct stat *status) const
{
    // Looked at before it is opened, so a named pipe or a device is never
    // opened at all, and again on the descriptor, for what was swapped in
    // between.
    const QByteArray name = QFile::encodeName(QFileInfo(m_path).fileName());
    struct stat named = {};
    if (::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (S_ISLNK(named.st_mode) || S_ISDIR(named.st_mode)) {
        errno = S_ISLNK(named.st_mode) ? ELOOP : EISDIR;
        return -1;
    }
    int fd = -1;
    if (S_ISREG(named.st_mode)) {
        do {
            fd = ::openat(dir, name.constData(), access | kFileFlags);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return -1;
    }
    if (fd < 0 || ::fstat(fd, status) != 0 || !S_ISREG(status->st_mode) ||
        status->st_ino != named.st_ino || status->st_dev != named.st_dev) {
        if (fd >= 0)
            ::close(fd);
        errno = ENOTSUP; // worded by WhyNot
        return -1;
    }
    return fd;
}

QString IniFileStore::whyNot(int error)
{
    if (error == ELOOP)
        return QStringLiteral("it is a symbolic link, not a regular file");
    if (error == ENOTSUP)
        return QStringLiteral("not a regular file");
    return qt_error_string(error);
}

void IniFileStore::writeWhole(int dir, const QByteArray &bytes, const struct stat *old)
{
    // Written beside the file and renamed over it only when complete: a failed
    // write (a full disk) leaves the old file as it was. One name, used under
    // the lock: what a killed save left there is simply replaced, and a named
    // pipe or link planted there is removed, never opened. Readable by its
    // owner alone until it is whole and has its owner and permissions.
    const QByteArray saving = QFile::encodeName(QFileInfo(savingPathFor(m_path)).fileName());
    const QByteArray target = QFile::encodeName(QFileInfo(m_path).fileName());
    const auto fail = [&](int fd, int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlinkat(dir, saving.constData(), 0);
        throw SettingsWriteError(m_path, qt_error_string(error));
    };
    if (::unlinkat(dir, saving.constData(), 0) != 0 && errno != ENOENT)
        throw SettingsWriteError(m_path, qt_error_string(errno));
    int fd;
    do {
        fd = ::openat(dir, saving.constData(), O_WRONLY | O_CREAT | O_EXCL | kFileFlags, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw SettingsWriteError(m_path, qt_error_string(errno));
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        fail(fd, errno);
    try {
        SetOwnerAndMode(fd, old, m_path);
    } catch (...) {
        ::close(fd);
        ::unlinkat(dir, saving.constData(), 0);
        throw;
    }
    if (::close(fd) != 0)
        fail(-1, errno);
    if (::renameat(dir, saving.constData(), dir, target.constData()) != 0)
        fail(-1, errno);
}

IniFileStore::IniFileStore(QString path, qint64 maxBytes, int lockWaitMs)
    : m_path(std::move(path)), m_maxBytes(maxBytes), m_lockWaitMs(lockWaitMs)
{
}

QString IniFileStore::readString(const QString &section, const QString &key,
                                 const QString &defaultValue)
{
    return IniDocument(readBytes()).value(section, key).value_or(defaultValue);
}

std::unique_ptr<ProfileKeyReader> IniFileStore::readWhole()
{
    return std::make_unique<IniSnapshot>(readBytes());
}

QByteArray IniFileStore::readBytes() const
{
    const SettingsFolder folder(QFileInfo(m_path).absolutePath(), SettingsFolder::Missing::Fail);
    struct stat status = {};
    const int fd = folder.isOpen() ? openFile(folder.fd(), O_RDONLY, &status) : -1;
    if (fd < 0)
        return {}; // no file yet, or none that can be read: all defaults
    QByteArray bytes;
    const bool read = ReadUpTo(fd, m_maxBytes, &bytes);
    ::close(fd);
    return read ? bytes : QByteArray();
}

QString IniFileStore::whyUnreadable() const
{
    const SettingsFolder folder(QFileInfo(m_path).absolutePath(), SettingsFolder::Missing::Fail);
    if (!folder.isOpen())
        return folder.refused() ? folder.errorString() : QString(); // else no file: defaults
    struct stat status = {};
    const int fd = openFile(folder.fd(), O_RDONLY, &status);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0 || errno == ENOENT ? QString() : whyNot(errno);
}

void IniFileStore::writeString(const QString &section, const QString &key, const QString &value)
{
    writeKeys(section, {{key, value}});
}

void IniFileStore::writeKeys(const QString &section, const ProfileEntries &entries)
{
    const SettingsFolder folder(QFileInfo(m_path).absolutePath(), SettingsFolder::Missing::Fail);
    if (!folder.isOpen())
        throw SettingsWriteError(m_path, folder.errorString());
    // Held from the read to the rename, so no other writer comes between.
    const SettingsFileLock lock(folder, m_path, m_lockWaitMs);

    QByteArray bytes;
    std::optional<struct stat> old;
    struct stat status = {};
    // Opening for writing as well makes a read-only file fail here, as it
    // would with the profile service, although a rename could replace it.
    const int fd = openFile(folder.fd(), O_RDWR, &status);
    if (fd < 0 && errno != ENOENT)
        throw SettingsWriteError(m_path, whyNot(errno));
    if (fd >= 0) {
        const bool tooLarge = status.st_size > m_maxBytes;
        const bool read = !tooLarge && ReadUpTo(fd, m_maxBytes, &bytes);
        const int error = errno;
        ::close(fd);
        if (tooLarge)
            throw SettingsWriteError(
                m_path, QStringLiteral("the file is larger than %1 bytes").arg(m_maxBytes));
        if (!read)
            throw SettingsWriteError(m_path, qt_error_string(error));
        old = status;
    }

    IniDocument document(bytes);
    for (const auto &[key, value] : entries)
        document.setValue(section, key, value);

    writeWhole(folder.fd(), document.toBytes(), old ? &*old : nullptr);
    qCDebug(lcHost) << "settings written:" << section << entries.size() << "keys";
}
