/*
 * Answers questions about files and folders by asking the system rather than working out
 * permissions: attributes give kind and size, and a trial open with the wanted access gives the
 * error code a real use would meet. Handles are closed before returning, and all opens share fully
 * and use OPEN_EXISTING, so a check creates no file.
 */
#include "win32/FileChecks.h"

#include <windows.h>

namespace win32 {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

PathState PathStateOf(const std::wstring &path)
{
    PathState state;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        // Only these two codes mean absent; a denied path, for one, becomes Other and keeps its
        // code.
        state.kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                         ? PathKind::Missing
                         : PathKind::Other;
        state.error = error;
        return state;
    }
    state.kind =
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
    state.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. The cast must come
    // before the shift, or the high half would be lost.
    state.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return state;
}

unsigned long ReadWriteOpenError(const std::wstring &file)
{
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(handle);
    return 0;
}

unsigned long FolderAddFileError(const std::wstring &folder)
{
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS; asking for FILE_ADD_FILE
    // tests the right without adding a file.
    HANDLE handle = CreateFileW(folder.c_str(), FILE_ADD_FILE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(handle);
    return 0;
}

LockState LockStateOf(const std::wstring &path, unsigned long &error)
{
    error = 0;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? LockState::Missing : LockState::Failed;
    }
    OVERLAPPED at{};
    const bool free =
        LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
    // Unlocked explicitly, since the system may take a while to drop a lock left to CloseHandle.
    if (free)
        UnlockFileEx(file, 0, 1, 0, &at);
    CloseHandle(file);
    return free ? LockState::Free : LockState::Held;
}

unsigned AnsiCodePage()
{
    return GetACP();
}

} // namespace win32
