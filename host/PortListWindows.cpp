#include "host/PortListWindows.h"

#include <qt_windows.h>

#include <iterator>
#include <vector>

QStringList PortListWindows::serialPorts() const
{
    QStringList result;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"hardware\\devicemap\\serialcomm", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return result;

    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = DWORD(std::size(name));
        DWORD type = 0;
        DWORD dataBytes = 0;
        LONG rc = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &dataBytes);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS || type != REG_SZ)
            continue;
        std::vector<wchar_t> data(dataBytes / sizeof(wchar_t) + 1, L'\0');
        nameLength = DWORD(std::size(name));
        DWORD size = DWORD(data.size() * sizeof(wchar_t));
        rc = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                           reinterpret_cast<LPBYTE>(data.data()), &size);
        if (rc == ERROR_SUCCESS)
            result << QString::fromWCharArray(data.data());
    }
    RegCloseKey(key);
    return result;
}
