#include "win32/SerialCommPorts.h"

#include <windows.h>

namespace win32 {

namespace {

// Registry text need not end in a zero; the text stops at the first one.
std::wstring TextOf(const std::vector<wchar_t> &data, DWORD bytes)
{
    const size_t units = bytes / sizeof(wchar_t);
    size_t length = 0;
    while (length < units && data[length] != L'\0')
        ++length;
    return std::wstring(data.data(), length);
}

} // namespace

std::vector<std::wstring> SerialCommPorts()
{
    std::vector<std::wstring> result;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"hardware\\devicemap\\serialcomm", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return result;

    DWORD longestName = 0;
    DWORD largestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &longestName, &largestData, nullptr, nullptr) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return result;
    }
    std::vector<wchar_t> name(longestName + 1);
    std::vector<wchar_t> data(largestData / sizeof(wchar_t) + 1);
    for (DWORD index = 0;;) {
        DWORD nameLength = DWORD(name.size());
        DWORD dataBytes = DWORD(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        const LONG rc = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE *>(data.data()), &dataBytes);
        if (rc == ERROR_MORE_DATA) {
            // A value grew since the sizes were asked for: try it again, larger.
            name.resize(name.size() * 2);
            data.resize(data.size() * 2);
            continue;
        }
        if (rc != ERROR_SUCCESS)
            break; // ERROR_NO_MORE_ITEMS, or the key went away
        if (type == REG_SZ)
            result.push_back(TextOf(data, dataBytes));
        ++index;
    }
    RegCloseKey(key);
    return result;
}

} // namespace win32
