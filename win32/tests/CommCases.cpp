// The serial port's device path and what a failed open is taken for. Wine
// grants a second open of a port another program holds, so the refusal Windows
// gives (ERROR_ACCESS_DENIED) is checked through its mapping alone.
#include "Check.h"

#include "win32/SerialCommPort.h"

#include <windows.h>

namespace {

struct PathRow
{
    const char *name;
    std::wstring port;
    std::wstring path;
};

struct ErrorRow
{
    const char *name;
    DWORD systemError;
    win32::CommOpenError error;
};

} // namespace

void CommCases()
{
    const PathRow paths[] = {
        {"one digit", L"COM5", L"\\\\.\\COM5"},
        {"two digits", L"COM12", L"\\\\.\\COM12"},
        {"three digits", L"COM256", L"\\\\.\\COM256"},
        {"already a device path", L"\\\\.\\COM10", L"\\\\.\\COM10"},
    };
    for (const PathRow &row : paths)
        CHECK_EQ(row.name, win32::CommDevicePath(row.port), row.path);

    using win32::CommOpenError;
    const ErrorRow errors[] = {
        {"held by another program", ERROR_ACCESS_DENIED, CommOpenError::Refused},
        {"shared use refused", ERROR_SHARING_VIOLATION, CommOpenError::Refused},
        {"no such port", ERROR_FILE_NOT_FOUND, CommOpenError::NotFound},
        {"no such device path", ERROR_PATH_NOT_FOUND, CommOpenError::NotFound},
        {"device failed", ERROR_GEN_FAILURE, CommOpenError::Other},
        {"device busy", ERROR_BUSY, CommOpenError::Other},
    };
    for (const ErrorRow &row : errors)
        CHECK_EQ(row.name, int(win32::CommOpenErrorOf(row.systemError)), int(row.error));
}
