#include "host/SysfsSerialPorts.h"

#include "host/SerialDevice.h"

#include <QByteArray>
#include <QStringList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// A small sysfs or udev file, whole; empty when it cannot be read.
QByteArray ReadSmallFile(const QByteArray &path)
{
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || bytes.size() > 64 * 1024)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

// The last part of a link's target ("serial8250"), or empty when path is no link.
QByteArray LinkTargetName(const QByteArray &path)
{
    char target[4096];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target);
    if (n <= 0 || size_t(n) >= sizeof target)
        return {};
    const QByteArray text(target, n);
    return text.mid(text.lastIndexOf('/') + 1);
}

QStringList TableTtyNames(const QByteArray &classDir)
{
    QStringList names;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(classDir.constData()), &::closedir);
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QString name = QString::fromLatin1(entry->d_name);
        if (TablePortNumber(name) > 0)
            names << name;
    }
    return names;
}

// A ttyS of the legacy 8250 driver is also made for UARTs that are not there;
// the port type tells (0 is unknown), and the device must be usable.
bool IsRealUart(const QByteArray &ttyDir, const QByteArray &deviceFile)
{
    if (LinkTargetName(ttyDir + "/device/driver") != "serial8250")
        return true;
    if (ReadSmallFile(ttyDir + "/type").trimmed().toInt() == 0)
        return false;
    return ::access(deviceFile.constData(), R_OK | W_OK) == 0;
}

// ID_MODEL and ID_VENDOR from udev's record of the device, "_" read as blanks.
void ReadUdevNames(const QByteArray &udevData, const QByteArray &ttyDir, SystemPortInfo &info)
{
    const QByteArray number = ReadSmallFile(ttyDir + "/dev").trimmed();
    if (number.isEmpty())
        return;
    const QByteArray record = ReadSmallFile(udevData + "/c" + number);
    for (const QByteArray &line : record.split('\n')) {
        QString *field = line.startsWith("E:ID_MODEL=")    ? &info.description
                         : line.startsWith("E:ID_VENDOR=") ? &info.manufacturer
                                                           : nullptr;
        if (field)
            *field = QString::fromLatin1(line.mid(line.indexOf('=') + 1))
                         .replace(QLatin1Char('_'), QLatin1Char(' '));
    }
}

} // namespace

QList<SystemPortInfo> SysfsSerialPorts(const QString &root)
{
    const QByteArray base =
        root.endsWith(QLatin1Char('/')) ? root.toLocal8Bit() : root.toLocal8Bit() + '/';
    const QByteArray classDir = base + "sys/class/tty";
    const QByteArray udevData = base + "run/udev/data";
    const bool haveUdevData = ::access(udevData.constData(), X_OK) == 0;
    QList<SystemPortInfo> present;
    for (const QString &name : TableTtyNames(classDir)) {
        const QByteArray ttyDir = classDir + '/' + name.toLatin1();
        // A tty with no device behind it is a virtual one.
        if (LinkTargetName(ttyDir + "/device").isEmpty())
            continue;
        if (name.startsWith(QLatin1String("ttyS")) &&
            !IsRealUart(ttyDir, base + "dev/" + name.toLatin1()))
            continue;
        SystemPortInfo info{name, {}, {}};
        if (haveUdevData)
            ReadUdevNames(udevData, ttyDir, info);
        present.append(info);
    }
    return present;
}
