#include "win32/ProfileLock.h"

#include <windows.h>

#include <algorithm>

namespace win32 {

namespace {

// A writer holds the lock for a few milliseconds, so the first tries come
// soon; a longer wait backs off to a try every kLongestRetryMs.
constexpr DWORD kFirstRetryMs = 1;
constexpr DWORD kLongestRetryMs = 16;

// Every lock taker opens the file with full sharing, so none keeps another
// out; read access is all a lock needs, so a lock file another user made
// serves too.
HANDLE OpenLockFile(const std::wstring &path)
{
    return CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Locks the first byte, which need not exist.
bool TryLock(HANDLE file)
{
    OVERLAPPED at = {};
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

DWORD LastError()
{
    const DWORD code = GetLastError();
    return code != ERROR_SUCCESS ? code : ERROR_LOCK_VIOLATION;
}

} // namespace

std::wstring ProfileLock::LockPathFor(const std::wstring &iniPath)
{
    return iniPath + L".lock";
}

// The lock file stays when the lock is let go. Removing it would need what
// the Linux lock does (a waiter checking that the file it locked is still the
// one under that name), and on Windows a file being removed cannot even be
// opened until its last handle is closed, so waiters would fail or race for
// a new file. An empty file that stays has no such cost, and one file for
// everyone is what makes two holders impossible.
ProfileLock::ProfileLock(const std::wstring &iniPath, unsigned long waitMs)
    : m_file(INVALID_HANDLE_VALUE)
{
    const HANDLE file = OpenLockFile(LockPathFor(iniPath));
    if (file == INVALID_HANDLE_VALUE) {
        m_error = LastError();
        return;
    }
    const ULONGLONG start = GetTickCount64();
    DWORD retryMs = kFirstRetryMs;
    for (;;) {
        if (TryLock(file)) {
            m_file = file;
            m_error = 0;
            return;
        }
        m_error = LastError();
        if (m_error != ERROR_LOCK_VIOLATION)
            break; // not a lock held elsewhere: waiting will not help
        const ULONGLONG waited = GetTickCount64() - start;
        if (waited >= waitMs)
            break;
        Sleep(DWORD(std::min<ULONGLONG>(retryMs, waitMs - waited)));
        retryMs = std::min(retryMs * 2, kLongestRetryMs);
    }
    CloseHandle(file);
}

ProfileLock::~ProfileLock()
{
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED at = {};
    UnlockFileEx(m_file, 0, 1, 0, &at);
    CloseHandle(m_file);
}

} // namespace win32
