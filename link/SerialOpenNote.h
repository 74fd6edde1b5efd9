#pragma once

#include "link/SerialPortDevice.h"

#include <QString>

#include <QStringList>

// Why a serial device could not be opened, a line each for the activity log,
// when the reason is one the user can act on, with what to do: the check of
// this computer's verdicts on the device (its permissions and group, another
// program keeping it), and for a USB adapter ModemManager and brltty. Empty
// for any other failure.
QStringList SerialOpenNotes(const QString &device, SerialOpenError error);
