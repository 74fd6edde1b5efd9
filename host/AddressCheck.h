#pragma once

#include "host/DoctorCheck.h"

// The remembered controller address: a Host and Port the program can use.
// Sends nothing and looks nothing up.
DoctorCheck CheckAddress(const QString &host, const QString &portText);
