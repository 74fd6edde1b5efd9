#pragma once

#include "win32/Folders.h"

#include <windows.h>

#include <string>

// The files of the profile cases: a folder of this process's own under the
// temporary folder, and a file's bytes as they are on disk.
namespace scratch {

// "<none>": what FileBytes gives for a file that is not there.
inline const std::string NoFile = "<none>";

// <temp>/<prefix><process id>, made if missing.
inline std::wstring Folder(const std::wstring &prefix)
{
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring folder =
        win32::JoinPath(temp, prefix + std::to_wstring(GetCurrentProcessId()));
    win32::MakeFolderTree(folder);
    return folder;
}

// Read while others may hold the file open, even for writing.
inline std::string FileBytes(const std::wstring &path)
{
    std::string bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return NoFile;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

} // namespace scratch
