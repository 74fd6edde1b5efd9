#pragma once

#include "host/DoctorCheck.h"

#include <QDBusConnection>

// What the serial side of this computer needs: for every port of the list and
// the remembered one, a device that exists, that this user may read and
// write, and that no other program keeps to itself (a lock file, or an
// exclusive open); and no system service that grabs USB serial adapters
// (ModemManager probing them, brltty claiming their chips). Opens no device
// but a pseudo-terminal, to ask whether it was opened exclusively.
struct SerialPortToCheck
{
    int number = 0;      // COM number
    QString device;      // what the program would open; empty: none
    bool mapped = false; // from the ports folder
};

DoctorChecks CheckSerialPorts(const QList<SerialPortToCheck> &ports);
// One device as the program would open it (a ports folder link or /dev/...),
// for the line that says why an open failed; id "serial.device".
DoctorCheck CheckSerialDevice(const QString &device);
// A USB serial adapter (ttyUSB, ttyACM), which ModemManager and brltty reach for.
bool IsUsbSerialDevice(const QString &device);
DoctorCheck CheckModemManager(const QDBusConnection &bus);
DoctorCheck CheckBrltty(const QStringList &programFolders = {
                            QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                            QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
