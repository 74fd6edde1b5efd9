#include "win32/WlanSsid.h"

#include "win32/WlanCalls.h"

namespace win32 {

namespace {

constexpr DWORD kClientVersion = 1;

} // namespace

std::wstring SsidText(const std::string &bytes)
{
    size_t count = 0;
    while (count < bytes.size() && count < DOT11_SSID_MAX_LENGTH && bytes[count] != '\0')
        ++count;
    if (count == 0)
        return {};
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(count), nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring text(size_t(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(count), &text[0], units);
    return text;
}

std::wstring ConnectedSsid(const WlanCalls &calls)
{
    std::wstring result;
    HANDLE client = nullptr;
    DWORD negotiatedVersion = 0;
    if (calls.openHandle(kClientVersion, nullptr, &negotiatedVersion, &client) != ERROR_SUCCESS)
        return result;

    PWLAN_INTERFACE_INFO_LIST interfaces = nullptr;
    if (calls.enumInterfaces(client, nullptr, &interfaces) == ERROR_SUCCESS && interfaces &&
        interfaces->dwNumberOfItems > 0 &&
        interfaces->InterfaceInfo[0].isState == wlan_interface_state_connected) {
        // Only the first interface counts, connected or not.
        DWORD size = 0;
        PWLAN_CONNECTION_ATTRIBUTES connection = nullptr;
        WLAN_OPCODE_VALUE_TYPE valueType = wlan_opcode_value_type_invalid;
        if (calls.queryInterface(client, &interfaces->InterfaceInfo[0].InterfaceGuid,
                                 wlan_intf_opcode_current_connection, nullptr, &size,
                                 reinterpret_cast<PVOID *>(&connection),
                                 &valueType) == ERROR_SUCCESS &&
            connection) {
            const DOT11_SSID &ssid = connection->wlanAssociationAttributes.dot11Ssid;
            const ULONG length =
                ssid.uSSIDLength < DOT11_SSID_MAX_LENGTH ? ssid.uSSIDLength : DOT11_SSID_MAX_LENGTH;
            result = SsidText(std::string(reinterpret_cast<const char *>(ssid.ucSSID), length));
        }
        if (connection)
            calls.freeMemory(connection);
    }
    if (interfaces)
        calls.freeMemory(interfaces);
    calls.closeHandle(client, nullptr);
    return result;
}

std::wstring ConnectedSsid()
{
    return ConnectedSsid(WlanCalls{});
}

} // namespace win32
