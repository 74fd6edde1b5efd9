/*
 * Finds out whether the serial ports of a Linux computer can be used and turns each obstacle into
 * a DoctorCheck with a finding and a remedy. A port runs through a chain where the first obstacle
 * ends the check: a device path, an existing node, a character device, read and write access, then
 * lock files and open handles. The order matters, because the later steps use the stat result and
 * canonical path that the earlier ones have secured. The two service checks stand apart: they look
 * for the service or program first and then compare it with the adapters present. Nothing is kept
 * between calls, so an answer holds for the moment it was asked.
 */
#include "host/SerialChecks.h"

#include "host/FileFacts.h"
#include "host/SerialLockFiles.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Bounds the blocking bus call in CheckModemManager, so a bus that does not answer holds up the
// checks for about two seconds; the call then counts as no ModemManager running.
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

// Asks about the running process, not the user database. The effective group is tested on its own
// because POSIX leaves it open whether getgroups includes it.
bool InGroupNow(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    // Room for 256 supplementary groups: with more, getgroups returns -1, the loop does not run
    // and the answer is false.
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
    // The entry lies in static storage that a later lookup may overwrite, so it is used at once
    // and not kept.
    const passwd *user = ::getpwuid(::geteuid());
    if (!user)
        return false;
    gid_t groups[256];
    // Goes in as the capacity and comes back as the number of groups. A negative return means the
    // list did not fit, which is answered as not listed.
    int count = 256;
    if (::getgrouplist(user->pw_name, user->pw_gid, groups, &count) < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        if (groups[i] == gid)
            return true;
    }
    return false;
}

// Words an access that has already been refused; it does not test access itself, so call it after
// faccessat has failed. The causes are tried in order: the mode shuts the group out, the user is
// listed in the group but this login lacks it, and last the remaining case.
DoctorCheck NoAccess(const QString &id, const QString &name, const QString &device,
                     const struct stat &status)
{
    const QString me = UserName(::geteuid());
    const QString group = GroupName(status.st_gid);
    // The device itself, whose owner and mode these are, not a link to it.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    // The mode is cut to its nine permission bits and printed as four octal digits: an st_mode of
    // 020660 shows as 0660.
    const QString found = QStringLiteral("%1: %2 (owner %3, group %4, mode %5) cannot be "
                                         "opened by %6")
                              .arg(name, Native(canonical.isEmpty() ? device : canonical),
                                   UserName(status.st_uid), group)
                              .arg(status.st_mode & 0777, 4, 8, QLatin1Char('0'))
                              .arg(me);
    // Both group bits are needed: 0660 goes on, while 0640 leaves 040 and 0600 leaves 0, so both
    // end here, where joining the group would not give write access.
    if ((status.st_mode & 060) != 060)
        return Failed(id, found,
                      QStringLiteral("only its owner may use it: a udev rule must give it to a "
                                     "group you are in (GROUP=\"dialout\", MODE=\"0660\")"));
    // A process keeps the groups it was given at login, so the database can already list the user
    // while this process still lacks the group.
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

// A live process's serial-port lock file, for the device under either of its
// names. Each is read without waiting on it or following a link (the folders
// are everyone's).
QString LockFileHolder(const QStringList &devices)
{
    for (const QString &device : devices) {
        for (const QString &path : SerialLockFilePaths(device)) {
            const SerialLockFile lock = LookAtLockFile(path);
            if (lock.state != SerialLockFile::State::Regular)
                continue;
            // The head is read as a decimal process ID in text: "      1234\n" trims to "1234",
            // and the lock counts as live if /proc/1234 exists. A lock left by a process that has
            // ended is passed over.
            const QByteArray pid = lock.head.trimmed();
            bool number = false;
            // toInt has to come first, as it also sets number for the next operand. For text that
            // is no number it returns 0, which differs from this process's ID, and number then
            // ends the test. This program's own lock is not reported as a holder.
            if (pid.toInt(&number) != ::getpid() && number &&
                QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)))
                return ProcessName(QString::fromLatin1(pid));
        }
    }
    return {};
}

// Unix 98 pseudo-terminal slaves (major 136 to 143).
bool IsPseudoTerminal(const struct stat &status)
{
    return major(status.st_rdev) >= 136 && major(status.st_rdev) <= 143;
}

// Whether a pseudo-terminal was opened exclusively (TIOCEXCL). Only a
// pseudo-terminal is opened to ask: opening a real port would move its lines.
bool OpenedExclusively(const QString &device, const struct stat &status)
{
    if (!IsPseudoTerminal(status))
        return false;
    // O_NOCTTY keeps the terminal from becoming this process's controlling one, O_NONBLOCK keeps
    // the open from waiting, and O_CLOEXEC keeps the descriptor out of executed children.
    const int fd =
        ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The kernel answers EBUSY for a terminal in exclusive mode; another error says nothing about
    // exclusivity and counts as no.
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    // A process with CAP_SYS_ADMIN gets past exclusive mode, so a successful open proves nothing
    // yet and the flag itself is read.
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return asked && exclusive != 0;
}

// Another program keeps this one out only through a lock file or an exclusive
// open; one that merely has the port open too (the simulator at the other end
// of a pseudo-terminal, say) is worth a note, not a failure.
DoctorCheck CheckHolder(const QString &id, const QString &device, const QString &canonical,
                        const struct stat &status)
{
    const QString remedy = QStringLiteral("close that program: a serial port serves one program "
                                          "at a time");
    // Planted lock files are looked for before live holders, because they bring a remedy of their
    // own instead of the advice to close a program.
    for (const QString &name : {device, canonical}) {
        const PlantedLockFile planted = FindPlantedLockFile(name);
        if (planted.found())
            return Failed(
                id,
                QStringLiteral("%1 cannot be opened: %2").arg(Native(canonical), planted.line()),
                planted.remedy());
    }
    const QString locker = LockFileHolder({device, canonical});
    if (!locker.isEmpty())
        return Failed(id, QStringLiteral("%1 is in use by %2").arg(Native(canonical), locker),
                      remedy);
    const QString holder = ProcessHoldingOpen(canonical);
    if (holder.isEmpty())
        return Passed(id, QStringLiteral("%1 can be opened").arg(Native(canonical)));
    // For a device that is no pseudo-terminal this is false without an open, so a real port with a
    // holder but no lock file passes with the note below.
    if (OpenedExclusively(canonical, status))
        return Failed(id, QStringLiteral("%1 is in use by %2").arg(Native(canonical), holder),
                      remedy);
    return Passed(id, QStringLiteral("%1 can be opened (%2 has it open too, without keeping "
                                     "others out)")
                          .arg(Native(canonical), holder));
}

// The device itself: there, a serial device, open to this user, not kept by
// another program. where: what to do when it is missing.
DoctorCheck CheckDevice(const QString &id, const QString &name, const QString &device,
                        const QString &where)
{
    struct stat status = {};
    const QByteArray path = QFile::encodeName(device);
    // stat follows links, so status describes the device behind a ports folder link. A link whose
    // target is gone fails here too and is reported as missing.
    if (::stat(path.constData(), &status) != 0)
        return Failed(id, QStringLiteral("%1 does not exist").arg(Native(device)), where);
    if (!S_ISCHR(status.st_mode))
        return Failed(id,
                      QStringLiteral("%1 is %2, not a serial device")
                          .arg(Native(device), FileKind(status.st_mode)),
                      where);
    // As the program would open it: with the effective user and groups.
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return NoAccess(id, name, device, status);
    // Resolved after stat has found the target, because canonicalFilePath gives an empty string
    // for a file that does not exist.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return CheckHolder(id, device, canonical, status);
}

// Builds the id from the COM number, such as "serial.COM3" for 3, and chooses the advice for a
// missing device by where the port comes from. An empty device is settled here, before CheckDevice
// would stat an empty path.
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
    return CheckDevice(id, name, port.device, where);
}

// Whether udev marked the device for ModemManager to leave alone.
bool IgnoredByModemManager(const QString &device)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0)
        return false;
    // udev files a character device's record under its numbers, so device 188:0 is looked up as
    // c188:0. They come from st_rdev, the device the node stands for, not from st_dev, the file
    // system it lies on.
    QFile data(QStringLiteral("/run/udev/data/c%1:%2")
                   .arg(major(status.st_rdev))
                   .arg(minor(status.st_rdev)));
    // A record that cannot be opened counts as not marked, so the adapter is then named among
    // those ModemManager does not leave alone.
    return data.open(QIODevice::ReadOnly) && data.readAll().contains("E:ID_MM_DEVICE_IGNORE=1");
}

} // namespace

DoctorCheck CheckSerialDevice(const QString &device)
{
    // Named as given: a ports folder's link by its COM name, a device by its own.
    return CheckDevice(QStringLiteral("serial.device"), QFileInfo(device).fileName(), device,
                       QStringLiteral("plug the adapter in, or choose another port in the settings "
                                      "dialog"));
}

bool IsUsbSerialDevice(const QString &device)
{
    // The link is resolved first: a link named COM3 that leads to /dev/ttyUSB0 is judged as
    // ttyUSB0. A device that is gone resolves to an empty name and gives false.
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    return name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"));
}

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
    // The question goes to the bus daemon, not to ModemManager, since a message addressed to a
    // service can make the bus start it.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.freedesktop.ModemManager1");
    const QDBusReply<bool> running = bus.call(ask, QDBus::Block, kBusTimeoutMs);
    if (!running.isValid() || !running.value())
        return Passed(id, QStringLiteral("ModemManager is not running"));
    // These names only add detail to the finding: once the service runs, the check fails even with
    // this list empty, as the finding is also about adapters still to be plugged in.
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
    // An executable named brltty in one of the folders is enough; whether it is running is not
    // asked.
    bool installed = false;
    for (const QString &folder : programFolders)
        installed =
            installed || QFileInfo(QDir(folder).filePath(QStringLiteral("brltty"))).isExecutable();
    if (!installed)
        return Passed(id, QStringLiteral("brltty is not installed"));
    QStringList claimed;
    const auto present = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : present) {
        // Ports without both USB IDs, such as built-in ones, cannot be matched against the table.
        if (!info.hasVendorIdentifier() || !info.hasProductIdentifier())
            continue;
        // Vendor and product must both match: 0403:6001 is claimed, 0403:6015 is not. The IDs are
        // printed as four hex digits, so 0x0403 shows as "0403".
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
    // This passes, yet carries the remedy in its text: an adapter brltty has already taken may
    // have lost its port and so be absent from the list searched above.
    return Passed(id, QStringLiteral("brltty is installed but claims no adapter present now (an "
                                     "adapter that vanishes as soon as it is plugged in is one "
                                     "it took: %1)")
                          .arg(remedy));
}
