#pragma once

#include <windows.h>

#include <string>

// For the test programs that Linux tests start under Wine: their arguments
// are UTF-8 and name Linux paths, which Wine's drive Z: reaches.

inline std::wstring Wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(size_t(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &text[0], units);
    return text;
}

inline std::wstring WindowsPath(const std::string &linuxPath)
{
    std::wstring path = L"Z:" + Wide(linuxPath);
    for (wchar_t &c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}
