#pragma once

#include "host/DoctorCheck.h"

// The settings folder, Zorva.ini and its two lock files, as this user finds
// them: there or can be made, regular files, readable and writable, under the
// size the program saves, locks free. Never waits and never changes a file.
DoctorChecks CheckSettingsFiles(const QString &iniPath, qint64 maxBytes);
