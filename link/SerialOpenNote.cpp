#include "link/SerialOpenNote.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include "host/SerialChecks.h"

#include <QDBusConnection>
#endif

namespace {

// The device itself, not the ports folder's link to it.
QString DeviceShown(const QString &device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    return target.isEmpty() ? device : target;
}

} // namespace

QStringList SerialOpenNotes(const QString &device, SerialOpenError error)
{
#ifdef Q_OS_UNIX
    // The check of this computer's own verdicts on the device, each quick.
    QStringList notes;
    if (error == SerialOpenError::Refused || error == SerialOpenError::NotFound) {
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
