/*
 * Takes write permission away on construction and gives it back on destruction; for root it also
 * sets and clears the immutable flag, both through setImmutable().
 */
#include "ReadOnlyFile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(QString path) : m_path(std::move(path))
{
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(QFileInfo(m_path).path(),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    if (geteuid() == 0)
        m_immutable = setImmutable(true);
}

ReadOnlyFile::~ReadOnlyFile()
{
    // The flag has to go first: while the file is immutable, even root cannot change its
    // permissions.
    if (m_immutable)
        setImmutable(false);
    QFile::setPermissions(QFileInfo(m_path).path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

bool ReadOnlyFile::setImmutable(bool on)
{
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Changes one bit of the flags just read, so the file's other attributes stay as they
        // were.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

bool ReadOnlyFile::isReadOnly() const
{
    QFile probe(m_path);
    // A real open tests permissions and flag together, and this mode truncates nothing if it
    // succeeds.
    return !probe.open(QIODevice::ReadWrite | QIODevice::Append);
}
