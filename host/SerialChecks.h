#pragma once

#include "host/DoctorCheck.h"

#include <QDBusConnection>

// What the serial side of this computer needs: for every port of the list and
// the remembered one, a device that exists, that this user may read and
// write, and that no other program holds; and no system service that grabs
// USB serial adapters (ModemManager probing them, brltty claiming their
// chips). Never opens a device.
struct SerialPortToCheck
{
    int number = 0;      // COM number
    QString device;      // what the program would open; empty: none
    bool mapped = false; // from the ports folder
};

DoctorChecks CheckSerialPorts(const QList<SerialPortToCheck> &ports);
DoctorCheck CheckModemManager(const QDBusConnection &bus);
DoctorCheck CheckBrltty(const QStringList &programFolders = {
                            QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                            QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
