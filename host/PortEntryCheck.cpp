#include "host/PortEntryCheck.h"

#include "host/FileFacts.h"
#include "host/HostLog.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40;

// Whether the device is one of a serial driver's or a pseudo-terminal's far
// end. Lines of /proc/tty/drivers: "serial  /dev/ttyS  4  64-111  serial".
bool IsSerialDevice(dev_t device)
{
    QFile drivers(QStringLiteral("/proc/tty/drivers"));
    if (!drivers.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : drivers.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5 || (fields.at(4) != "serial" && fields.at(4) != "pty:slave"))
            continue;
        const QList<QByteArray> range = fields.at(3).split('-');
        const uint first = range.first().toUInt();
        const uint last = range.last().toUInt();
        if (fields.at(2).toUInt() == major(device) && minor(device) >= first &&
            minor(device) <= last)
            return true;
    }
    return false;
}

// Root trusts itself and whoever runs it: the real user, or under sudo the
// user sudo names (sudo sets SUDO_UID itself; whoever else could set it in
// root's environment is root already).
bool Trusted(uid_t owner)
{
    if (owner == 0 || owner == ::getuid())
        return true;
    bool ok = false;
    const uint sudoUser = qEnvironmentVariable("SUDO_UID").toUInt(&ok);
    return ::getuid() == 0 && ok && owner == uid_t(sudoUser);
}

// What the link at path points to, or empty with errno set.
QString LinkTarget(const QString &path)
{
    QByteArray buffer(4096, '\0');
    const ssize_t n =
        ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    if (n <= 0 || n >= buffer.size()) {
        errno = n < 0 ? errno : ENAMETOOLONG;
        return {};
    }
    return QFile::decodeName(buffer.left(n));
}

// Follows path from "/" by name, checking the owner of each folder and link
// on the way when running as root. The device reached, or empty with *why.
QString Resolve(const QString &path, QString *why)
{
    const bool root = ::geteuid() == 0;
    QStringList todo = QDir::cleanPath(QDir(path).absolutePath()).split('/', Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    int links = 0;
    while (!todo.isEmpty()) {
        const QString part = todo.takeFirst();
        if (part == QLatin1String(".."))
            at = QDir::cleanPath(at + QStringLiteral("/.."));
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        const QString next =
            at == QLatin1String("/") ? QString(at + part) : QString(at + '/' + part);
        struct stat status = {};
        if (::lstat(QFile::encodeName(next).constData(), &status) != 0) {
            *why = qt_error_string(errno);
            return {};
        }
        if (root && !Trusted(status.st_uid)) {
            *why = QStringLiteral("%1 belongs to %2, and the program runs as root")
                       .arg(QDir::toNativeSeparators(next), UserName(status.st_uid));
            return {};
        }
        if (!S_ISLNK(status.st_mode)) {
            at = next;
            continue;
        }
        const QString linked = LinkTarget(next);
        if (linked.isEmpty() || ++links > kMaxLinks) {
            *why = qt_error_string(linked.isEmpty() ? errno : ELOOP);
            return {};
        }
        todo = linked.split('/', Qt::SkipEmptyParts) + todo;
        if (linked.startsWith('/'))
            at = QStringLiteral("/");
    }
    return at;
}

} // namespace

QString PortEntryRefusal(const QString &path)
{
    QString why;
    const QString device = Resolve(path, &why);
    if (device.isEmpty())
        return why;
    struct stat status = {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0)
        return qt_error_string(errno);
    if (!S_ISCHR(status.st_mode) || !IsSerialDevice(status.st_rdev))
        return QStringLiteral("%1 is not a serial port").arg(QDir::toNativeSeparators(device));
    return {};
}

void TellPortEntryLeftOut(const QString &path, const QString &why)
{
    static QMutex mutex;
    static QSet<QString> told; // once per entry and reason, not at every refill
    const QMutexLocker locker(&mutex);
    const QString key = path + QChar(0) + why;
    if (told.contains(key))
        return;
    told.insert(key);
    qCWarning(lcHost).noquote() << QStringLiteral("ports folder entry \"%1\" left out: %2")
                                       .arg(QDir::toNativeSeparators(path), why);
}

bool PortEntryUsable(const QString &path)
{
    const QString why = PortEntryRefusal(path);
    if (!why.isEmpty())
        TellPortEntryLeftOut(path, why);
    return why.isEmpty();
}

bool IsSerialPortHandle(int fd)
{
    struct stat status = {};
    return ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) && IsSerialDevice(status.st_rdev);
}
