// The port list from HKLM\HARDWARE\DEVICEMAP\SERIALCOMM in the test's own
// Wine prefix, which these cases empty and fill as they need.
#include "Check.h"

#include "win32/SerialCommPorts.h"

#include <windows.h>

#include <algorithm>

namespace {

const wchar_t kKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

struct Value
{
    std::wstring name;
    DWORD type;
    std::wstring text;    // REG_SZ data
    bool withZero = true; // the data's final zero
};

void RemoveKey()
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
}

bool FillKey(const std::vector<Value> &values)
{
    HKEY key = nullptr;
    // HARDWARE\DEVICEMAP lives only until the system stops; so must its keys.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (const Value &value : values) {
        LONG rc = ERROR_SUCCESS;
        if (value.type == REG_SZ) {
            const DWORD bytes = DWORD((value.text.size() + (value.withZero ? 1 : 0)) * 2);
            rc = RegSetValueExW(key, value.name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE *>(value.text.c_str()), bytes);
        } else {
            const DWORD number = 7;
            rc = RegSetValueExW(key, value.name.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE *>(&number), sizeof number);
        }
        ok = ok && rc == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
}

// The value names in the order the registry enumerates them.
std::vector<std::wstring> NamesInRegistryOrder()
{
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[1024];
        DWORD length = 1024;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

} // namespace

void PortsCases()
{
    RemoveKey();
    CHECK_EQ("missing key", win32::SerialCommPorts(), std::vector<std::wstring>{});

    CHECK_EQ("empty key is made", FillKey({}), true);
    CHECK_EQ("empty key", win32::SerialCommPorts(), std::vector<std::wstring>{});

    // Written out of order, with a duplicate port, a number value, text
    // without its final zero and a long name and text (past any first guess
    // at buffer sizes).
    const std::wstring longName = L"\\Device\\" + std::wstring(600, L'L');
    const std::wstring longText = L"COM" + std::wstring(700, L' ') + L"8";
    const std::vector<Value> values = {
        {L"\\Device\\Serial9", REG_SZ, L"COM9"},       {L"\\Device\\Serial1", REG_SZ, L"COM1"},
        {L"\\Device\\Zeta", REG_SZ, L"COM22"},         {L"\\Device\\alpha", REG_SZ, L"COM4"},
        {L"\\Device\\VCP0", REG_SZ, L"COM1"},          {L"\\Device\\Counter", REG_DWORD, L""},
        {L"\\Device\\NoZero", REG_SZ, L"COM7", false}, {longName, REG_SZ, longText},
    };
    CHECK_EQ("values are written", FillKey(values), true);

    std::vector<std::wstring> expected;
    for (const std::wstring &name : NamesInRegistryOrder()) {
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const Value &v) { return v.name == name; });
        if (value != values.end() && value->type == REG_SZ)
            expected.push_back(value->text);
    }
    CHECK_EQ("every text value, once each", expected.size(), size_t(7));
    CHECK_EQ("registry order", win32::SerialCommPorts(), expected);

    RemoveKey();
    CHECK_EQ("key removed again", win32::SerialCommPorts(), std::vector<std::wstring>{});
}
