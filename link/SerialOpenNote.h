#pragma once

#include "link/SerialPortDevice.h"

#include <QString>

// Why a serial device could not be opened, in one line for the activity log,
// when the reason is one the user can act on: no permission for the device, or
// another program holding it. Empty for any other failure.
QString SerialOpenNote(const QString &device, SerialOpenError error);
