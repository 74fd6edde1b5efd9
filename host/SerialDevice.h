#pragma once

#include <QString>

// Where serial port number N lives on this system. The serial exchange opens
// whatever this returns; an empty result means there is no such port.
//
// Linux: the file or link "COM<N>" in the ports folder when it exists (users map
// any serial port there, e.g. ports/COM5 -> /dev/serial/by-id/usb-...; an entry
// PortEntryUsable refuses gives no port at all), otherwise the
// fixed table COM1-32 = /dev/ttyS0-31, COM33-64 = /dev/ttyUSB0-31,
// COM65-96 = /dev/ttyACM0-31 (run as root for another user's settings folder,
// only a device that user could open: TableDeviceRefusal). Windows: \\.\COM<N>.
QString SerialDeviceForPort(int portNo, const QString &portsDir);

// The system device name of table entry N on Linux ("ttyUSB0" for 33), or empty.
QString TableDeviceName(int portNo);

// The table's COM number for a system device name ("ttyUSB0" gives 33), or 0.
int TablePortNumber(const QString &deviceName);

// Whether the machine's own serial devices are kept out: with the environment
// variable ZORVEX_PORTS_FOLDER_ONLY set to 1 only the ports folder stands for
// serial ports (the table above and the system's list give none). The tests
// run so, each with a ports folder of its own.
bool MachinePortsHidden();

// The ports folder that sits beside the settings file.
QString PortsDirBeside(const QString &iniFilePath);
