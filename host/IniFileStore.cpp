#include "host/IniFileStore.h"

#include "host/FolderOwner.h"
#include "host/HostLog.h"
#include "host/IniDocument.h"
#include "host/IniSnapshot.h"
#include "host/SettingsFileLock.h"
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

// Gives the new file the old one's owner, group and permissions before it
// takes the old one's place. Only root may give a file away: anyone else
// keeps the file as theirs (an owner that is not allowed is no failure).
void KeepOwnerAndMode(int fd, const struct stat &old, const QString &path)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM && errno != EINVAL)
        throw SettingsWriteError(path, qt_error_string(errno));
    // After the owner: changing it may clear the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        throw SettingsWriteError(path, qt_error_string(errno));
}

// Writes all of bytes to fd; false with errno set when a write fails.
bool WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

QString IniFileStore::savingPathFor(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".saving");
}

void IniFileStore::writeWhole(const QByteArray &bytes, const struct stat *old)
{
    // Written beside the file and renamed over it only when complete: a failed
    // write (a full disk) leaves the old file as it was. One name, used under
    // the lock: what a killed save left there is simply replaced, and a named
    // pipe or link planted there is removed, never opened.
    const QByteArray saving = QFile::encodeName(savingPathFor(m_path));
    const QByteArray target = QFile::encodeName(m_path);
    const auto fail = [this, &saving](int fd) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(saving.constData());
        throw SettingsWriteError(m_path, qt_error_string(error));
    };
    if (::unlink(saving.constData()) != 0 && errno != ENOENT)
        fail(-1);
    int fd;
    do {
        fd = ::open(saving.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        throw SettingsWriteError(m_path, qt_error_string(error));
    }
    try {
        if (old)
            KeepOwnerAndMode(fd, *old, m_path);
        else
            GiveToFolderOwner(fd, m_path);
    } catch (...) {
        ::close(fd);
        ::unlink(saving.constData());
        throw;
    }
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        fail(fd);
    if (::close(fd) != 0)
        fail(-1);
    if (::rename(saving.constData(), target.constData()) != 0)
        fail(-1);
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
    // Only a regular file: opening a named pipe, say, could wait forever.
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return {}; // no file yet, or none that can be read: all defaults
    // In pieces: a single read(m_maxBytes) would claim the whole limit first.
    QByteArray bytes;
    while (bytes.size() < m_maxBytes) {
        const QByteArray piece = file.read(std::min<qint64>(64 * 1024, m_maxBytes - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

void IniFileStore::writeString(const QString &section, const QString &key, const QString &value)
{
    writeKeys(section, {{key, value}});
}

void IniFileStore::writeKeys(const QString &section, const ProfileEntries &entries)
{
    // Held from the read to the rename, so no other writer comes between.
    const SettingsFileLock lock(m_path, m_lockWaitMs);

    QByteArray bytes;
    std::optional<struct stat> old;
    if (QFileInfo::exists(m_path)) {
        // Opening for writing as well makes a read-only file fail here, as it
        // would with the profile service, although a rename could replace it.
        QFile file(m_path);
        if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            throw SettingsWriteError(m_path, file.errorString());
        if (!QFileInfo(m_path).isFile())
            throw SettingsWriteError(m_path, QStringLiteral("not a regular file"));
        if (file.size() > m_maxBytes)
            throw SettingsWriteError(
                m_path, QStringLiteral("the file is larger than %1 bytes").arg(m_maxBytes));
        struct stat status = {};
        if (::fstat(file.handle(), &status) != 0)
            throw SettingsWriteError(m_path, qt_error_string(errno));
        old = status;
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw SettingsWriteError(m_path, file.errorString());
    }

    IniDocument document(bytes);
    for (const auto &[key, value] : entries)
        document.setValue(section, key, value);

    writeWhole(document.toBytes(), old ? &*old : nullptr);
    qCDebug(lcHost) << "settings written:" << section << entries.size() << "keys";
}
