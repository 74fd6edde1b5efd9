#include "win32/SerialCommPort.h"

#include <windows.h>

namespace win32 {

namespace {

constexpr DWORD kQueueBytes = 4096;

bool SetLine(HANDLE port)
{
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(port, &dcb))
        return false;
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    return SetCommState(port, &dcb) != 0;
}

// Reads return at once with what is waiting; writes end after writeTimeoutMs.
bool SetTimeouts(HANDLE port, DWORD writeTimeoutMs)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = writeTimeoutMs;
    return SetCommTimeouts(port, &timeouts) != 0;
}

} // namespace

CommOpenError CommOpenErrorOf(unsigned long code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return CommOpenError::Refused;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return CommOpenError::NotFound;
    default:
        return CommOpenError::Other;
    }
}

std::wstring CommDevicePath(const std::wstring &name)
{
    if (name.rfind(L"\\\\.\\", 0) == 0)
        return name;
    return L"\\\\.\\" + name;
}

CommOpened OpenCommPort(const std::wstring &device, unsigned long writeTimeoutMs)
{
    CommOpened opened;
    HANDLE port = CreateFileW(CommDevicePath(device).c_str(), GENERIC_READ | GENERIC_WRITE,
                              0 /* this program alone */, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        opened.systemError = GetLastError();
        opened.error = CommOpenErrorOf(opened.systemError);
        return opened;
    }
    SetupComm(port, kQueueBytes, kQueueBytes); // a size the driver may round or ignore
    if (!SetLine(port) || !SetTimeouts(port, writeTimeoutMs)) {
        opened.systemError = GetLastError();
        opened.error = CommOpenError::Other;
        CloseHandle(port);
        return opened;
    }
    // Held off also where the line settings leave them alone; a pseudo-terminal
    // has no modem lines and refuses, which does not fail the open.
    EscapeCommFunction(port, CLRDTR);
    EscapeCommFunction(port, CLRRTS);
    // Stale input goes; the output is left alone, as on close.
    PurgeComm(port, PURGE_RXCLEAR);
    opened.handle = port;
    return opened;
}

bool WriteCommPort(CommHandle port, const std::string &bytes)
{
    if (bytes.empty())
        return true;
    DWORD written = 0;
    return WriteFile(static_cast<HANDLE>(port), bytes.data(), DWORD(bytes.size()), &written,
                     nullptr) != 0;
}

bool ReadCommWaiting(CommHandle port, std::string &bytes, std::size_t maxBytes)
{
    char buffer[kQueueBytes];
    while (maxBytes > 0) {
        const DWORD want = DWORD(maxBytes < sizeof(buffer) ? maxBytes : sizeof(buffer));
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(port), buffer, want, &got, nullptr))
            return false;
        if (got == 0)
            break;
        bytes.append(buffer, got);
        maxBytes -= got;
    }
    return true;
}

bool CommPortAlive(CommHandle port)
{
    DWORD errors = 0;
    COMSTAT status{};
    return ClearCommError(static_cast<HANDLE>(port), &errors, &status) != 0;
}

void CloseCommPort(CommHandle port)
{
    if (!port)
        return;
    // Only the unread input goes: a command just written may still be on its
    // way (a Bluetooth link takes its time), and purging the output would drop it.
    PurgeComm(static_cast<HANDLE>(port), PURGE_RXCLEAR);
    CloseHandle(static_cast<HANDLE>(port));
}

} // namespace win32
