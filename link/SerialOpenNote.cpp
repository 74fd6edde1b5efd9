#include "link/SerialOpenNote.h"

#include "host/ComPortNumber.h"
#include "host/PortListSource.h"
#include "host/SystemSources.h"
#include "link/LinkLimits.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include "host/SerialChecks.h"

#include <QDBusConnection>
#endif

namespace {

// The device itself, not the ports folder's link to it; on Windows the port's
// name without the device namespace ("COM7" for \\.\COM7).
QString DeviceShown(const QString &device)
{
#ifdef Q_OS_UNIX
    const QString target = QFileInfo(device).canonicalFilePath();
    return target.isEmpty() ? device : target;
#else
    const QString prefix = QStringLiteral("\\\\.\\");
    return device.startsWith(prefix) ? device.mid(prefix.size()) : device;
#endif
}

QString BoundText()
{
    return QStringLiteral("%1 seconds").arg(SerialOpenBoundMs / 1000);
}

// An open that never ended: what usually does that here, and what to do.
QString StalledOpenNote(const QString &device)
{
#ifdef Q_OS_UNIX
    return QStringLiteral("%1 did not open within %2: the device does not answer (an adapter or "
                          "its driver hanging) - unplug the adapter and plug it in again, or "
                          "choose another port")
        .arg(DeviceShown(device), BoundText());
#else
    return QStringLiteral("%1 did not open within %2: most often it is a Bluetooth serial link "
                          "whose device is off or out of reach - switch the device on and bring "
                          "it near, or choose another port (Device Manager > Ports (COM & LPT) "
                          "names Bluetooth links \"Standard Serial over Bluetooth link\")")
        .arg(DeviceShown(device), BoundText());
#endif
}

} // namespace

QStringList SerialOpenNotes(const QString &device, SerialOpenError error)
{
    if (error == SerialOpenError::TimedOut)
        return {StalledOpenNote(device)};
#ifdef Q_OS_UNIX
    // The check of this computer's own verdicts on the device, each quick.
    QStringList notes;
    if (error == SerialOpenError::Refused || error == SerialOpenError::NotFound ||
        error == SerialOpenError::LockFileNotAFile) {
        const DoctorCheck check = CheckSerialDevice(device);
        if (!check.ok)
            notes << CheckLine(check);
    }
    // A USB adapter may also be taken by a service that reaches for every one.
    if (IsUsbSerialDevice(device)) {
        for (const DoctorCheck &service :
             {CheckModemManager(QDBusConnection::systemBus()), CheckBrltty()}) {
            if (!service.ok)
                notes << CheckLine(service);
        }
    }
    if (notes.isEmpty() && error == SerialOpenError::Refused)
        notes << QStringLiteral("%1 is in use by another program").arg(DeviceShown(device));
    return notes;
#else
    // Windows refuses a port that another program has open.
    if (error != SerialOpenError::Refused)
        return {};
    return {QStringLiteral("%1 is in use by another program").arg(DeviceShown(device))};
#endif
}

QString PortMissingNote(int ComPortNo, const QString &portsDir)
{
    const QString name = ComPortName(ComPortNo);
    if (name.isEmpty())
        return {};
#ifdef Q_OS_UNIX
    // An entry that leads somewhere was left out, and said so where it was
    // read; a link that leads nowhere is a port that is not there.
    if (!portsDir.isEmpty() && QFileInfo::exists(QDir(portsDir).filePath(name)))
        return {};
#endif
    QStringList present;
    for (const QString &port : MakeSystemPortList(portsDir)->serialPorts()) {
        const QString shown = ComPortName(GetComPortNumber(port));
        if (!shown.isEmpty() && shown != name && !present.contains(shown))
            present << shown;
    }
    if (present.isEmpty())
        return QStringLiteral("%1 is not on this computer, which has no serial port now - plug "
                              "the adapter in, then choose its port")
            .arg(name);
    return QStringLiteral("%1 is not on this computer (its serial ports: %2) - choose one of "
                          "those, or plug the adapter in")
        .arg(name, present.join(QStringLiteral(", ")));
}
