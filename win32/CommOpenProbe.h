#pragma once

#include "win32/SerialCommPort.h"

#include <string>

namespace win32 {

// Whether a serial port opens now, learnt by opening and closing it at once,
// with the open given at most boundMs: a Bluetooth link's open waits while
// Windows tries to reach the paired device, and nothing here may wait for that.
struct CommOpenTry
{
    bool timedOut = false; // still opening after boundMs (then cancelled, or left)
    CommOpenError error = CommOpenError::None;
    unsigned long systemError = 0;
};

CommOpenTry TryOpenCommPort(const std::wstring &name, unsigned long boundMs);

// The system's text for an error code, without its line end; empty when none.
std::wstring SystemErrorText(unsigned long code);

} // namespace win32
