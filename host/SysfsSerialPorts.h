#pragma once

#include "host/PortListLinux.h"

#include <QList>
#include <QString>

// The serial devices of the port table (ttyS, ttyUSB and ttyACM 0 to 31) that
// are present, read from the files under root ("/" on a running system): the
// tty class folder of sysfs, udev's device database for the names and the
// device folder. The same devices and names QSerialPortInfo gives, read from
// a few small files instead of a walk of every tty through udev:
// - a tty counts only when it has a device behind it (sysfs "device" link);
// - a ttyS of the legacy 8250 driver counts only when its UART type is known
//   (sysfs "type" is not 0, as TIOCGSERIAL reports it) and its device file
//   may be opened for reading and writing; other ttyS drivers always count;
// - description and manufacturer are udev's ID_MODEL and ID_VENDOR with "_"
//   read as blanks, empty when udev has no record of the device.
QList<SystemPortInfo> SysfsSerialPorts(const QString &root);
