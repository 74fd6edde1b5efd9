#include "host/NetworkNameWindows.h"

#include <qt_windows.h>
#include <wlanapi.h>

namespace {

constexpr DWORD kClientVersion = 1;

// The SSID bytes up to the first zero byte, at most length of them, read in the
// ANSI code page (which yields at most one UTF-16 unit per byte).
QString AnsiSsidText(const UCHAR *bytes, ULONG length)
{
    if (length > DOT11_SSID_MAX_LENGTH)
        length = DOT11_SSID_MAX_LENGTH;
    int count = 0;
    while (ULONG(count) < length && bytes[count] != 0)
        ++count;
    if (count == 0)
        return {};
    const auto *source = reinterpret_cast<LPCCH>(bytes);
    const int units = MultiByteToWideChar(CP_ACP, 0, source, count, nullptr, 0);
    if (units <= 0)
        return {};
    QString text(units, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, source, count, reinterpret_cast<LPWSTR>(text.data()), units);
    return text;
}

} // namespace

QString NativeWifiName::GetNetworkSSID()
{
    QString result;
    HANDLE client = nullptr;
    DWORD negotiatedVersion = 0;
    if (WlanOpenHandle(kClientVersion, nullptr, &negotiatedVersion, &client) != ERROR_SUCCESS)
        return result;

    PWLAN_INTERFACE_INFO_LIST interfaces = nullptr;
    if (WlanEnumInterfaces(client, nullptr, &interfaces) == ERROR_SUCCESS && interfaces) {
        // Only the first interface counts, connected or not.
        if (interfaces->dwNumberOfItems > 0 &&
            interfaces->InterfaceInfo[0].isState == wlan_interface_state_connected) {
            DWORD size = 0;
            PWLAN_CONNECTION_ATTRIBUTES connection = nullptr;
            WLAN_OPCODE_VALUE_TYPE valueType = wlan_opcode_value_type_invalid;
            if (WlanQueryInterface(client, &interfaces->InterfaceInfo[0].InterfaceGuid,
                                   wlan_intf_opcode_current_connection, nullptr, &size,
                                   reinterpret_cast<PVOID *>(&connection),
                                   &valueType) == ERROR_SUCCESS &&
                connection) {
                const DOT11_SSID &ssid = connection->wlanAssociationAttributes.dot11Ssid;
                if (ssid.uSSIDLength > 0)
                    result = AnsiSsidText(ssid.ucSSID, ssid.uSSIDLength);
                WlanFreeMemory(connection);
            }
        }
    }
    if (interfaces)
        WlanFreeMemory(interfaces);
    WlanCloseHandle(client, nullptr);
    return result;
}
