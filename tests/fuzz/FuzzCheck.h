#pragma once

#include <QString>

// What the fuzz targets share: a failed property ends the run at once, with
// the reason on standard error, so libFuzzer keeps the input as a crash.
[[noreturn]] void FuzzFail(const char *property, const QString &detail = {});

#define FUZZ_CHECK(condition, property, detail)                                                   \
    do {                                                                                          \
        if (!(condition))                                                                         \
            FuzzFail(property, detail);                                                           \
    } while (false)

// Whether a fault is listed in ZORVEX_FUZZ_KNOWN_FAULTS (names apart by
// commas; CTest and scripts/fuzz.sh fill it from tests/fuzz/known-faults).
// A target skips the inputs that only show a listed fault, so the fuzz label
// stays green while someone fixes it; deleting the name turns the check on.
bool KnownFault(const char *name);

// A text for the failure message: non-printable characters as \xNN or \uNNNN.
QString Shown(const QString &text);
QString Shown(const QByteArray &bytes);
