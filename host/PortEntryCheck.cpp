#include "host/PortEntryCheck.h"

#include "host/FileFacts.h"
#include "host/HostLog.h"
#include "host/OwnerRights.h"
#include "host/SettingsFolder.h"
#include "host/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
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
// on the way when running as root. From the configuration home down (the
// ports folder's settings folder and the folders above it up to the home) a
// folder that others may write is refused, as SettingsFolder refuses it. The
// device reached, or empty with *why.
QString Resolve(const QString &path, QString *why)
{
    const bool root = ::geteuid() == 0;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QString settingsDir = QFileInfo(QFileInfo(clean).absolutePath()).absolutePath();
    const qsizetype homeDepth =
        ConfigurationHomeOf(settingsDir).split('/', Qt::SkipEmptyParts).size();
    // Each part, and whether it lies in the strict part: a link's target
    // stands for the link with its last part only.
    QList<std::pair<QString, bool>> todo;
    for (const QString &name : clean.split('/', Qt::SkipEmptyParts))
        todo.append({name, todo.size() + 1 >= homeDepth});
    QString at = QStringLiteral("/");
    int links = 0;
    while (!todo.isEmpty()) {
        const auto [part, strict] = todo.takeFirst();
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
        if (strict && S_ISDIR(status.st_mode) && OthersMayWrite(status)) {
            *why = OthersMayWriteRefusal(next, status.st_mode);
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
        const QStringList names = linked.split('/', Qt::SkipEmptyParts);
        QList<std::pair<QString, bool>> parts;
        for (const QString &name : names)
            parts.append({name, strict && parts.size() + 1 == names.size()});
        todo = parts + todo;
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

namespace {

// Says it once per port and reason, not at every refill of the list.
void TellOnce(const QString &line)
{
    static QMutex mutex;
    static QSet<QString> told;
    const QMutexLocker locker(&mutex);
    if (told.contains(line))
        return;
    told.insert(line);
    qCWarning(lcHost).noquote() << line;
}

} // namespace

void TellPortEntryLeftOut(const QString &path, const QString &why)
{
    TellOnce(QStringLiteral("ports folder entry \"%1\" left out: %2")
                 .arg(QDir::toNativeSeparators(path), why));
}

QString TableDeviceRefusal(const QString &device, const QString &portsDir)
{
    if (::geteuid() != 0 || portsDir.isEmpty())
        return {};
    // While the folder is open, this thread has its owner's rights.
    const SettingsFolder folder(QFileInfo(QDir::cleanPath(portsDir)).absolutePath(),
                                SettingsFolder::Missing::Fail);
    if (folder.refused())
        return folder.errorString();
    if (!folder.asOwner() || Trusted(folder.owner()))
        return {};
    const QByteArray name = QFile::encodeName(device);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0 && errno == ENOENT)
        return {}; // nothing there: its open says so
    if (MayAccess(AT_FDCWD, name.constData(), R_OK | W_OK))
        return {};
    const QString owner = UserName(folder.owner());
    return QStringLiteral("%1, whose settings folder this is, may not open %2, and the program "
                          "runs as root")
        .arg(owner, QDir::toNativeSeparators(device));
}

void TellTableDeviceLeftOut(int portNo, const QString &device, const QString &why)
{
    TellOnce(QStringLiteral("serial port COM%1 (%2) left out: %3")
                 .arg(portNo)
                 .arg(QDir::toNativeSeparators(device), why));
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
