#pragma once

#include <QString>
#include <QStringList>

// The faults the fuzz targets found and that are still being fixed: the names
// in the list file (tests/fuzz/known-faults, one a line, "#" starts a comment),
// or ZORVEX_FUZZ_KNOWN_FAULTS when set (names apart by commas, as the fuzz
// targets take it). Tests pass over what only shows a listed fault.
QStringList KnownFaults(const QString &listFile);
