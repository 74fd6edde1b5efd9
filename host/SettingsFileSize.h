#pragma once

#include "host/DoctorCheck.h"

// The settings file's check when the file is larger than the program saves
// into (maxBytes), alike on every platform; path as the user writes it.
DoctorCheck SettingsFileTooLarge(const QString &id, const QString &path, qint64 size,
                                 qint64 maxBytes);
