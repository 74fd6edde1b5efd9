// A stand-in for the Native Wifi service, built as wlanapi.dll for tests under
// Wine, which has no wireless adapter. ZORVEX_TEST_WLAN_SSID chooses what it
// reports:
//   not set            no wireless interface
//   empty              one interface, not connected
//   anything else      one interface, connected to the network of that name
// The name is the SSID's bytes: the variable's text in UTF-8, where \xNN stands
// for any byte and \\ for a backslash.
#include <windows.h>
#include <wlanapi.h>

#include <cstring>
#include <string>

namespace {

const wchar_t kVariable[] = L"ZORVEX_TEST_WLAN_SSID";
HANDLE const kClient = reinterpret_cast<HANDLE>(0x5A17);

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Unescaped(const std::string &text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            bytes += char(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// False when the variable is not set.
bool ChosenSsid(std::string &bytes)
{
    wchar_t value[1024];
    SetLastError(ERROR_SUCCESS);
    const DWORD units = GetEnvironmentVariableW(kVariable, value, 1024);
    if (units == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return false;
    if (units >= 1024)
        return false;
    std::string utf8(size_t(units) * 3, '\0');
    const int size = WideCharToMultiByte(CP_UTF8, 0, value, int(units), &utf8[0], int(utf8.size()),
                                         nullptr, nullptr);
    utf8.resize(size_t(size > 0 ? size : 0));
    bytes = Unescaped(utf8);
    return true;
}

GUID InterfaceGuid()
{
    GUID guid{};
    guid.Data1 = 0x5A17;
    return guid;
}

void *Allocated(size_t size)
{
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
}

} // namespace

extern "C" {

DWORD WINAPI WlanOpenHandle(DWORD, PVOID, PDWORD negotiated, PHANDLE client)
{
    if (!negotiated || !client)
        return ERROR_INVALID_PARAMETER;
    *negotiated = 2;
    *client = kClient;
    return ERROR_SUCCESS;
}

DWORD WINAPI WlanCloseHandle(HANDLE client, PVOID)
{
    return client == kClient ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

DWORD WINAPI WlanEnumInterfaces(HANDLE client, PVOID, PWLAN_INTERFACE_INFO_LIST *list)
{
    if (client != kClient || !list)
        return ERROR_INVALID_PARAMETER;
    std::string ssid;
    const DWORD count = ChosenSsid(ssid) ? 1 : 0;
    // The list ends in a flexible array: room for its entries comes on top.
    auto *interfaces = static_cast<PWLAN_INTERFACE_INFO_LIST>(
        Allocated(sizeof(WLAN_INTERFACE_INFO_LIST) + count * sizeof(WLAN_INTERFACE_INFO)));
    if (!interfaces)
        return ERROR_NOT_ENOUGH_MEMORY;
    interfaces->dwNumberOfItems = count;
    if (count == 1) {
        WLAN_INTERFACE_INFO &info = interfaces->InterfaceInfo[0];
        info.InterfaceGuid = InterfaceGuid();
        wcscpy(info.strInterfaceDescription, L"Test wireless adapter");
        info.isState =
            ssid.empty() ? wlan_interface_state_disconnected : wlan_interface_state_connected;
    }
    *list = interfaces;
    return ERROR_SUCCESS;
}

DWORD WINAPI WlanQueryInterface(HANDLE client, const GUID *guid, WLAN_INTF_OPCODE opcode, PVOID,
                                PDWORD size, PVOID *data, PWLAN_OPCODE_VALUE_TYPE valueType)
{
    const GUID ours = InterfaceGuid();
    if (client != kClient || !guid || std::memcmp(guid, &ours, sizeof ours) != 0 || !size || !data)
        return ERROR_INVALID_PARAMETER;
    if (opcode != wlan_intf_opcode_current_connection)
        return ERROR_NOT_SUPPORTED;
    std::string ssid;
    if (!ChosenSsid(ssid) || ssid.empty())
        return ERROR_INVALID_STATE;
    auto *connection =
        static_cast<PWLAN_CONNECTION_ATTRIBUTES>(Allocated(sizeof(WLAN_CONNECTION_ATTRIBUTES)));
    if (!connection)
        return ERROR_NOT_ENOUGH_MEMORY;
    connection->isState = wlan_interface_state_connected;
    DOT11_SSID &dot11 = connection->wlanAssociationAttributes.dot11Ssid;
    dot11.uSSIDLength =
        ULONG(ssid.size() < DOT11_SSID_MAX_LENGTH ? ssid.size() : DOT11_SSID_MAX_LENGTH);
    std::memcpy(dot11.ucSSID, ssid.data(), dot11.uSSIDLength);
    *size = sizeof(WLAN_CONNECTION_ATTRIBUTES);
    *data = connection;
    if (valueType)
        *valueType = wlan_opcode_value_type_query_only;
    return ERROR_SUCCESS;
}

VOID WINAPI WlanFreeMemory(PVOID memory)
{
    if (memory)
        HeapFree(GetProcessHeap(), 0, memory);
}

} // extern "C"
