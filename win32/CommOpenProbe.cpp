#include "win32/CommOpenProbe.h"

#include <windows.h>

namespace win32 {

namespace {

// Shared by the caller and the opening thread; the last of the two to let go
// frees it, so a thread left behind in an open that never returns is safe.
struct OpenTry
{
    std::wstring path;
    DWORD error = 0;
    LONG users = 2;
};

void LetGo(OpenTry *attempt)
{
    if (InterlockedDecrement(&attempt->users) == 0)
        delete attempt;
}

DWORD WINAPI OpenAndClose(void *argument)
{
    auto *attempt = static_cast<OpenTry *>(argument);
    HANDLE port = CreateFileW(attempt->path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        attempt->error = GetLastError();
    else
        CloseHandle(port);
    LetGo(attempt);
    return 0;
}

} // namespace

CommOpenTry TryOpenCommPort(const std::wstring &name, unsigned long boundMs)
{
    CommOpenTry result;
    auto *attempt = new OpenTry;
    attempt->path = CommDevicePath(name);
    HANDLE thread = CreateThread(nullptr, 0, OpenAndClose, attempt, 0, nullptr);
    if (!thread) {
        result.systemError = GetLastError();
        result.error = CommOpenError::Other;
        delete attempt;
        return result;
    }
    if (WaitForSingleObject(thread, boundMs) != WAIT_OBJECT_0) {
        // An open that waits on a device can be called off; one that cannot is
        // left to end by itself.
        CancelSynchronousIo(thread);
        WaitForSingleObject(thread, 1000);
        result.timedOut = true;
        result.error = CommOpenError::Other;
        result.systemError = WAIT_TIMEOUT;
        CloseHandle(thread);
        LetGo(attempt);
        return result;
    }
    CloseHandle(thread);
    result.systemError = attempt->error;
    result.error = attempt->error == 0 ? CommOpenError::None : CommOpenErrorOf(attempt->error);
    LetGo(attempt);
    return result;
}

std::wstring SystemErrorText(unsigned long code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring result(text ? text : L"", length);
    if (text)
        LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' ||
                               result.back() == L' ' || result.back() == L'.'))
        result.pop_back();
    return result;
}

} // namespace win32
