#pragma once

#include "link/SerialPortDevice.h"

#include <QString>

#include <QStringList>

// Why a serial device could not be opened, a line each for the activity log,
// when the reason is one the user can act on, with what to do: the check of
// this computer's verdicts on the device (its permissions and group, another
// program keeping it, a lock file planted in its place), for a USB adapter
// ModemManager and brltty, and for an open that did not end within
// SerialOpenBoundMs its likely cause on this platform. Empty for any other
// failure.
QStringList SerialOpenNotes(const QString &device, SerialOpenError error);

// The line for a port this computer does not have, naming those it has
// ("COM98 is not on this computer (its serial ports: COM5, COM97) - ..."). Empty
// when the ports folder holds an entry by that name that was left out: that
// entry's own line says why.
QString PortMissingNote(int ComPortNo, const QString &portsDir);
