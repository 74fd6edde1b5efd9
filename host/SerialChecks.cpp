#include "host/SerialChecks.h"

#include "host/FileFacts.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kBusTimeoutMs = 2000;

// USB serial chips that brltty's device rules claim as braille displays.
struct UsbId
{
    quint16 vendor;
    quint16 product;
};
constexpr UsbId kBrlttyClaims[] = {
    {0x0403, 0x6001}, // FTDI FT232
    {0x10C4, 0xEA60}, // Silicon Labs CP210x
    {0x1A86, 0x7523}, // QinHeng CH340
    {0x067B, 0x2303}, // Prolific PL2303
};

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool InGroupNow(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] == gid)
            return true;
    }
    return false;
}

// Whether the system's user database lists this user in the group, which
// takes effect at the next login.
bool ListedInGroup(gid_t gid)
{
    const passwd *user = ::getpwuid(::getuid());
    if (!user)
        return false;
    gid_t groups[256];
    int count = 256;
    if (::getgrouplist(user->pw_name, user->pw_gid, groups, &count) < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        if (groups[i] == gid)
            return true;
    }
    return false;
}

DoctorCheck NoAccess(const QString &id, const QString &name, const QString &device,
                     const struct stat &status)
{
    const QString me = UserName(::getuid());
    const QString group = GroupName(status.st_gid);
    const QString found = QStringLiteral("%1: %2 (owner %3, group %4, mode %5) cannot be "
                                         "opened by %6")
                              .arg(name, Native(device), UserName(status.st_uid), group)
                              .arg(status.st_mode & 0777, 4, 8, QLatin1Char('0'))
                              .arg(me);
    if ((status.st_mode & 060) != 060)
        return Failed(id, found,
                      QStringLiteral("only its owner may use it: a udev rule must give it to a "
                                     "group you are in (GROUP=\"dialout\", MODE=\"0660\")"));
    if (ListedInGroup(status.st_gid) && !InGroupNow(status.st_gid))
        return Failed(
            id, found + QStringLiteral(", as this login is not yet in the group %1").arg(group),
            QStringLiteral("log out and in again (you were added to %1 after logging "
                           "in)")
                .arg(group));
    return Failed(id, found + QStringLiteral(", who is not in the group %1").arg(group),
                  QStringLiteral("add yourself to it with \"sudo usermod -aG %1 %2\", then log "
                                 "out and in again")
                      .arg(group, me));
}

DoctorCheck CheckPort(const SerialPortToCheck &port)
{
    const QString name = QStringLiteral("COM%1").arg(port.number);
    const QString id = QStringLiteral("serial.") + name;
    const QString where = port.mapped ? QStringLiteral("point the link %1 in the ports folder at "
                                                       "your adapter")
                                            .arg(name)
                                      : QStringLiteral("plug the adapter in, or choose a port "
                                                       "of the list in the settings dialog");
    if (port.device.isEmpty())
        return Failed(id, QStringLiteral("%1 has no device on this system").arg(name), where);
    struct stat status = {};
    const QByteArray device = QFile::encodeName(port.device);
    if (::stat(device.constData(), &status) != 0)
        return Failed(id, QStringLiteral("%1 does not exist").arg(Native(port.device)), where);
    if (!S_ISCHR(status.st_mode))
        return Failed(id,
                      QStringLiteral("%1 is %2, not a serial device")
                          .arg(Native(port.device), FileKind(status.st_mode)),
                      where);
    if (::access(device.constData(), R_OK | W_OK) != 0)
        return NoAccess(id, name, port.device, status);
    const QString canonical = QFileInfo(port.device).canonicalFilePath();
    const QString holder = ProcessHoldingOpen(canonical);
    if (!holder.isEmpty())
        return Failed(id, QStringLiteral("%1 is in use by %2").arg(Native(canonical), holder),
                      QStringLiteral("close that program: a serial port serves one program at a "
                                     "time"));
    return Passed(id, QStringLiteral("%1 can be opened").arg(Native(canonical)));
}

// Whether udev marked the device for ModemManager to leave alone.
bool IgnoredByModemManager(const QString &device)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0)
        return false;
    QFile data(QStringLiteral("/run/udev/data/c%1:%2")
                   .arg(major(status.st_rdev))
                   .arg(minor(status.st_rdev)));
    return data.open(QIODevice::ReadOnly) && data.readAll().contains("E:ID_MM_DEVICE_IGNORE=1");
}

} // namespace

DoctorChecks CheckSerialPorts(const QList<SerialPortToCheck> &ports)
{
    DoctorChecks checks;
    for (const SerialPortToCheck &port : ports)
        checks << CheckPort(port);
    return checks;
}

DoctorCheck CheckModemManager(const QDBusConnection &bus)
{
    const QString id = QStringLiteral("serial.modemmanager");
    if (!bus.isConnected())
        return Passed(id, QStringLiteral("no system bus, so no ModemManager on it"));
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.freedesktop.ModemManager1");
    const QDBusReply<bool> running = bus.call(ask, QDBus::Block, kBusTimeoutMs);
    if (!running.isValid() || !running.value())
        return Passed(id, QStringLiteral("ModemManager is not running"));
    QStringList probed;
    const auto present = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : present) {
        const QString name = info.portName();
        if ((name.startsWith(QLatin1String("ttyUSB")) ||
             name.startsWith(QLatin1String("ttyACM"))) &&
            !IgnoredByModemManager(info.systemLocation()))
            probed << info.systemLocation();
    }
    return Failed(id,
                  QStringLiteral("ModemManager is running and sends its own commands to every "
                                 "new USB serial adapter%1")
                      .arg(probed.isEmpty() ? QString()
                                            : QStringLiteral(" (it does not leave %1 alone)")
                                                  .arg(probed.join(QStringLiteral(", ")))),
                  QStringLiteral("if this computer has no modem: \"sudo systemctl disable --now "
                                 "ModemManager\"; otherwise a udev rule with "
                                 "ENV{ID_MM_DEVICE_IGNORE}=\"1\" for your adapter"));
}

DoctorCheck CheckBrltty(const QStringList &programFolders)
{
    const QString id = QStringLiteral("serial.brltty");
    bool installed = false;
    for (const QString &folder : programFolders)
        installed =
            installed || QFileInfo(QDir(folder).filePath(QStringLiteral("brltty"))).isExecutable();
    if (!installed)
        return Passed(id, QStringLiteral("brltty is not installed"));
    QStringList claimed;
    const auto present = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : present) {
        if (!info.hasVendorIdentifier() || !info.hasProductIdentifier())
            continue;
        for (const UsbId &chip : kBrlttyClaims) {
            if (chip.vendor == info.vendorIdentifier() && chip.product == info.productIdentifier())
                claimed << QStringLiteral("%1 (%2:%3)")
                               .arg(info.systemLocation())
                               .arg(chip.vendor, 4, 16, QLatin1Char('0'))
                               .arg(chip.product, 4, 16, QLatin1Char('0'));
        }
    }
    const QString remedy = QStringLiteral("if you use no braille display: \"sudo apt remove "
                                          "brltty\", then plug the adapter in again");
    if (!claimed.isEmpty())
        return Failed(id,
                      QStringLiteral("brltty is installed and takes USB serial chips like %1 for "
                                     "braille displays")
                          .arg(claimed.join(QStringLiteral(", "))),
                      remedy);
    return Passed(id, QStringLiteral("brltty is installed but claims no adapter present now (an "
                                     "adapter that vanishes as soon as it is plugged in is one "
                                     "it took: %1)")
                          .arg(remedy));
}
