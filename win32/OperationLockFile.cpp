/*
 * Takes a lock without waiting and sorts the outcome into taken, busy or failed with a readable
 * reason. On success the open handle passes to the caller as an integer, and the lock lasts until
 * that handle goes to UnlockFile; on the other outcomes no handle stays open.
 */
#include "win32/OperationLockFile.h"

#include <windows.h>

namespace win32 {
namespace {

std::wstring SystemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // Without a system text the number stands in, such as "error 5"; text is then still null,
    // which LocalFree accepts.
    std::wstring message = length ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    LocalFree(text);
    // System messages usually end in a period and a line break; both are taken off.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return message;
}

} // namespace

LockAttempt TryLockFile(const std::wstring &path)
{
    LockAttempt attempt;
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        attempt.error = SystemMessage(GetLastError());
        return attempt;
    }
    OVERLAPPED at = {};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        attempt.result = LockAttempt::Result::Taken;
        attempt.handle = reinterpret_cast<std::intptr_t>(file);
        return attempt;
    }
    // Read before CloseHandle, which may change the thread's last error.
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
        attempt.result = LockAttempt::Result::Busy;
        return attempt;
    }
    attempt.error = SystemMessage(code);
    return attempt;
}

void UnlockFile(std::intptr_t handle)
{
    // Closing the handle releases its lock.
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

} // namespace win32
