/*
 * Lists the serial ports the registry names and finds what to show beside each, matching entry to
 * device by port number.
 */
#include "host/PortListWindows.h"

#include "host/ComPortNumber.h"
#include "host/SerialChecksWindows.h"
#include "win32/SerialCommPorts.h"
#include "win32/SerialDevices.h"

QStringList PortListWindows::serialPorts() const
{
    QStringList result;
    for (const std::wstring &port : win32::SerialCommPorts())
        result << QString::fromStdWString(port);
    return result;
}

QHash<QString, QString> PortListWindows::entryDetails() const
{
    QHash<QString, QString> details;
    const std::vector<win32::SerialDevice> devices = win32::SerialDevices();
    for (const QString &entry : serialPorts()) {
        const QString shown = WindowsPortDetails(devices, GetComPortNumber(entry));
        // An entry without details stays out of the hash, so looking it up gives an empty string.
        if (!shown.isEmpty())
            details.insert(entry, shown);
    }
    return details;
}
