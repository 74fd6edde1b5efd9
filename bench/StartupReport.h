#pragma once

#include "Report.h"

// The start-up section of the report: each program's start-up time, processor
// time and peak memory, and the program's ratios to the reference window (with
// their targets) and to the bare window. startup holds the program first.
// The port enumeration follows, when it was measured (runs > 0).
QString StartupReportText(const QList<StartupResult> &startup, const PortEnumeration &ports,
                          QStringList &problems);
