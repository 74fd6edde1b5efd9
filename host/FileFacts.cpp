/*
 * Finds out who owns, may write, locks or holds open a file, and words the results for the user.
 * The answers come from stat values, the user and group databases and /proc. OthersMayWrite()
 * gives the verdict, and the finding, remedy and refusal texts put it into words. Both searches
 * for a process name it through ProcessName() and return an empty text when they find none.
 */
#include "host/FileFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

// The program's name as started (the kernel's own name for it is cut at 15
// characters), else that short name.
QString ProcessName(const QString &pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QString name;
    // The arguments are separated by zero bytes and the first is the program's path, so
    // "/usr/bin/tool", "-x" gives "tool".
    if (cmdline.open(QIODevice::ReadOnly))
        name = QFileInfo(QFile::decodeName(cmdline.readAll().split('\0').value(0))).fileName();
    if (name.isEmpty()) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly))
            name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    // Neither name can be read once the process has ended, so the number alone has to do.
    return name.isEmpty() ? QStringLiteral("process %1").arg(pid)
                          : QStringLiteral("%1 (process %2)").arg(name, pid);
}

QString UserName(uid_t uid)
{
    // The entry lies in storage that the next look-up may overwrite, so its name is copied out at
    // once.
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QString GroupName(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

// Group write access is harmless only when the group is the owner's primary one and lists no
// member but the owner. A look-up that fails counts as true, so doubt is reported as others being
// able to write.
bool OthersMayWrite(const struct stat &status)
{
    if (status.st_mode & S_IWOTH)
        return true;
    if (!(status.st_mode & S_IWGRP))
        return false;
    // Reentrant look-ups: folders are walked on any thread.
    std::vector<char> buffer(16384);
    passwd owner = {};
    passwd *foundOwner = nullptr;
    if (::getpwuid_r(status.st_uid, &owner, buffer.data(), buffer.size(), &foundOwner) != 0 ||
        !foundOwner || owner.pw_gid != status.st_gid)
        return true;
    // Copied because owner's strings point into buffer, which the group look-up below overwrites
    // and may reallocate.
    const QByteArray ownerName(owner.pw_name);
    group entry = {};
    group *found = nullptr;
    int error;
    // A group with many members may not fit in 16 KiB, so the buffer doubles up to 16 MiB; if that
    // is still too small, the error remains and the answer is true.
    while ((error = ::getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found)
        return true;
    for (char *const *member = entry.gr_mem; *member; ++member) {
        if (ownerName != *member)
            return true;
    }
    return false;
}

QString OthersMayWriteFinding(const QString &folder, mode_t mode)
{
    // The mask drops the file type bits: 040775 is shown as 775, and a sticky folder as 1777.
    return QStringLiteral("others may write in the folder %1 (mode %2)")
        .arg(QDir::toNativeSeparators(folder), QString::number(mode & 07777, 8));
}

QString OthersMayWriteRemedy(const QString &folder, mode_t mode)
{
    // A shared folder (/tmp) is no one's to take back.
    if (mode & S_ISVTX)
        return QStringLiteral("keep the settings in a folder of your own");
    return QStringLiteral("make it yours alone with \"chmod go-w %1\"")
        .arg(QDir::toNativeSeparators(folder));
}

QString OthersMayWriteRefusal(const QString &folder, mode_t mode)
{
    return OthersMayWriteFinding(folder, mode) + QStringLiteral(": ") +
           OthersMayWriteRemedy(folder, mode);
}

QString FileKind(mode_t mode)
{
    if (S_ISREG(mode))
        return QStringLiteral("a regular file");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    // Seen only in a mode from lstat(), since stat() follows the link.
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

QString LockHolder(dev_t device, ino_t inode)
{
    // /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    // Device numbers are in hexadecimal with at least two digits and the inode in decimal: device
    // 8:1 with inode 5678 gives "08:01:5678".
    const QString wanted = QStringLiteral("%1:%2:%3")
                               .arg(major(device), 2, 16, QLatin1Char('0'))
                               .arg(minor(device), 2, 16, QLatin1Char('0'))
                               .arg(inode);
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A waiting lock ("->") has one field more in front.
        const qsizetype at = fields.size() > 1 && fields.at(1) == "->" ? 1 : 0;
        // Counted from at, field 4 is the process and field 5 the device and inode. The size check
        // also passes over the empty piece after the last newline.
        if (fields.size() >= at + 6 &&
            QString::fromLatin1(fields.at(at + 5)).compare(wanted, Qt::CaseInsensitive) == 0)
            return ProcessName(QString::fromLatin1(fields.at(at + 4)));
    }
    return {};
}

// The path must be canonical, because the links in /proc name the resolved file and are compared
// as text. Another user's descriptors cannot be listed without privileges, so an empty answer does
// not prove that the file is unused.
QString ProcessHoldingOpen(const QString &canonicalPath)
{
    const QString self = QString::number(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        bool number = false;
        // /proc also has folders that are no process, such as "sys"; they fail the conversion and
        // are skipped, as is this program itself.
        pid.toInt(&number);
        if (!number || pid == self)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) == canonicalPath)
                return ProcessName(pid);
        }
    }
    return {};
}
