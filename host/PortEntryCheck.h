#pragma once

#include <QString>

// What may stand for a serial port on Linux. A ports-folder entry is used
// only when it leads to a serial port: a character device that the kernel
// lists as a serial line or the far end of a pseudo-terminal
// (/proc/tty/drivers), never a console, a regular file or a named pipe. Run
// as root, every folder and link from "/" to the device must also belong to
// root or to the user who runs the program (the real user, or the one sudo
// names), so nobody else can point root at a terminal of their choice. The
// ports folder and the folders above it up to the configuration home must be
// writable by their owner alone, as the settings folder (SettingsFolder).

// Why the entry at path cannot be used, or empty when it can.
QString PortEntryRefusal(const QString &path);

// Whether the entry can be used; says once per entry and reason why not.
bool PortEntryUsable(const QString &path);

// Says once per entry that it is left out, and why.
void TellPortEntryLeftOut(const QString &path, const QString &why);

// Why root may not open the table's device (SerialDeviceForPort) for the
// settings folder beside portsDir, or empty when it may: in a folder that
// another user owns, only a device that user could open themselves (their
// rights checked, the device never opened), unless the program runs for them
// (the trust above). Anyone but root may try every device.
QString TableDeviceRefusal(const QString &device, const QString &portsDir);

// Says once per port and reason that the table's device is left out, and why.
void TellTableDeviceLeftOut(int portNo, const QString &device, const QString &why);

// Whether the open descriptor is a serial port as above.
bool IsSerialPortHandle(int fd);
