#pragma once

#include <string>

namespace win32 {

// What the check of the settings folder and file looks at, without changing
// anything: every open here is for reading the answer, never for writing.
enum class PathKind
{
    Missing,
    File,
    Folder,
    Other, // cannot be looked at: see the error
};

struct PathState
{
    PathKind kind = PathKind::Missing;
    unsigned long error = 0; // GetLastError() when Other
    bool readOnly = false;   // FILE_ATTRIBUTE_READONLY
    unsigned long long size = 0;
};

PathState PathStateOf(const std::wstring &path);

// 0 when the existing file opens for reading and writing (as the profile
// service opens it to save), else the error code.
unsigned long ReadWriteOpenError(const std::wstring &file);

// 0 when this user may add files to the folder, else the error code.
unsigned long FolderAddFileError(const std::wstring &folder);

// A lock file of the program (first byte locked by its holder).
enum class LockState
{
    Missing,
    Free,
    Held,
    Failed, // cannot be opened: see the error
};

LockState LockStateOf(const std::wstring &path, unsigned long &error);

// The code page Windows reads an ANSI profile file in (1252 on Western systems).
unsigned AnsiCodePage();

} // namespace win32
