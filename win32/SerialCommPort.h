#pragma once

#include <cstddef>
#include <string>

namespace win32 {

// Why a serial port could not be opened.
enum class CommOpenError
{
    None,
    Refused,  // another program has it open, or no right to it
    NotFound, // no such port
    TimedOut, // the open had not returned when its caller gave up (see CommOpenAttempt)
    Other,
};

// An open port's handle; null when none.
using CommHandle = void *;

struct CommOpened
{
    CommHandle handle = nullptr;
    CommOpenError error = CommOpenError::None;
    unsigned long systemError = 0; // GetLastError() of the failed call
};

// The kind of a failed open's GetLastError(). Windows refuses a port that
// another program has open with ERROR_ACCESS_DENIED.
CommOpenError CommOpenErrorOf(unsigned long systemError);

// "\\.\COM10" for "COM10", so that ports from 10 up open; a name already in the
// device namespace is kept.
std::wstring CommDevicePath(const std::wstring &name);

// Opens the port for this program alone at 115200 baud, 8 data bits, no parity,
// 1 stop bit, no flow control, DTR and RTS off; a read returns at once with what
// is waiting, a write gives up after writeTimeoutMs. A port that refuses the
// modem lines (a pseudo-terminal under Wine) still opens.
CommOpened OpenCommPort(const std::wstring &device, unsigned long writeTimeoutMs);

// Writes the bytes; false when the port failed (the device is gone). When the
// time runs out first the rest is left unwritten.
bool WriteCommPort(CommHandle port, const std::string &bytes);

// Appends what is waiting, at most maxBytes, without waiting; false when the
// port failed (the device is gone).
bool ReadCommWaiting(CommHandle port, std::string &bytes, std::size_t maxBytes);

// False once the device behind an open port is gone.
bool CommPortAlive(CommHandle port);

// Drops the unread input and closes the port; what was written still goes out.
void CloseCommPort(CommHandle port);

} // namespace win32
