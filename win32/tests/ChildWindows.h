#pragma once

#include <windows.h>

#include <vector>

// Every child window of a window, at any depth, for the Windows test programs
// that read another program's windows.
inline std::vector<HWND> ChildWindows(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
            return TRUE;
        },
        LPARAM(&children));
    return children;
}
