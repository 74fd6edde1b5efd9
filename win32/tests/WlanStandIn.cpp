// A stand-in for the Native Wifi service, built as wlanapi.dll for tests under
// Wine, which has no wireless adapter. ZORVEX_TEST_WLAN_SSID chooses what it
// reports:
//   not set            no wireless interface
//   empty              one interface, not connected
//   anything else      one interface, connected to the network of that name
// The name is the SSID's bytes: the variable's text in UTF-8, where \xNN stands
// for any byte and \\ for a backslash.
//
// A fault, if one is chosen, comes first. ZORVEX_TEST_WLAN_FAULT names it, or
// ZORVEX_TEST_WLAN_FAULT_FILE names a file that holds it, read afresh at every
// call so that a test can mend the fault while the program runs (no file, or
// an empty one: no fault):
//   service-stopped    WlanOpenHandle fails with ERROR_SERVICE_NOT_ACTIVE
//   no-adapter         no wireless interface
//   radio-off          one interface, not connected, its radio switched off
//   location-off       one connected interface whose connection is refused
//                      with ERROR_ACCESS_DENIED, as without location access
//   error:N            the same, refused with error N
#include <windows.h>
#include <wlanapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const wchar_t kVariable[] = L"ZORVEX_TEST_WLAN_SSID";
const wchar_t kFaultVariable[] = L"ZORVEX_TEST_WLAN_FAULT";
const wchar_t kFaultFileVariable[] = L"ZORVEX_TEST_WLAN_FAULT_FILE";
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

// The variable's text; empty when it is not set.
std::wstring Variable(const wchar_t *name)
{
    wchar_t value[1024];
    const DWORD units = GetEnvironmentVariableW(name, value, 1024);
    return units > 0 && units < 1024 ? std::wstring(value, units) : std::wstring();
}

enum class Fault
{
    None,
    ServiceStopped,
    NoAdapter,
    RadioOff,
    Refused, // the connection's query fails with RefusedWith()
};

std::string FaultText()
{
    const std::wstring file = Variable(kFaultFileVariable);
    if (file.empty()) {
        const std::wstring text = Variable(kFaultVariable);
        return std::string(text.begin(), text.end());
    }
    std::string text;
    if (FILE *in = _wfopen(file.c_str(), L"rb")) {
        char buffer[64];
        text.assign(buffer, std::fread(buffer, 1, sizeof buffer, in));
        std::fclose(in);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

Fault ChosenFault(DWORD *refusedWith = nullptr)
{
    const std::string text = FaultText();
    if (text == "service-stopped")
        return Fault::ServiceStopped;
    if (text == "no-adapter")
        return Fault::NoAdapter;
    if (text == "radio-off")
        return Fault::RadioOff;
    if (text == "location-off" || text.rfind("error:", 0) == 0) {
        if (refusedWith) {
            *refusedWith = text == "location-off"
                               ? DWORD(ERROR_ACCESS_DENIED)
                               : DWORD(std::strtoul(text.c_str() + 6, nullptr, 10));
        }
        return Fault::Refused;
    }
    return Fault::None;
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

// One radio, switched off in Windows (as airplane mode does) or on.
DWORD RadioState(bool off, PDWORD size, PVOID *data)
{
    auto *radio = static_cast<PWLAN_RADIO_STATE>(Allocated(sizeof(WLAN_RADIO_STATE)));
    if (!radio)
        return ERROR_NOT_ENOUGH_MEMORY;
    radio->dwNumberOfPhys = 1;
    radio->PhyRadioState[0].dot11SoftwareRadioState =
        off ? dot11_radio_state_off : dot11_radio_state_on;
    radio->PhyRadioState[0].dot11HardwareRadioState = dot11_radio_state_on;
    *size = sizeof(WLAN_RADIO_STATE);
    *data = radio;
    return ERROR_SUCCESS;
}

} // namespace

extern "C" {

DWORD WINAPI WlanOpenHandle(DWORD, PVOID, PDWORD negotiated, PHANDLE client)
{
    if (!negotiated || !client)
        return ERROR_INVALID_PARAMETER;
    if (ChosenFault() == Fault::ServiceStopped)
        return ERROR_SERVICE_NOT_ACTIVE;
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
    const Fault fault = ChosenFault();
    const bool listed = fault == Fault::RadioOff || fault == Fault::Refused || ChosenSsid(ssid);
    const DWORD count = listed && fault != Fault::NoAdapter ? 1 : 0;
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
        const bool connected = fault == Fault::Refused || (fault == Fault::None && !ssid.empty());
        info.isState =
            connected ? wlan_interface_state_connected : wlan_interface_state_disconnected;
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
    DWORD refusedWith = ERROR_SUCCESS;
    const Fault fault = ChosenFault(&refusedWith);
    if (valueType)
        *valueType = wlan_opcode_value_type_query_only;
    if (opcode == wlan_intf_opcode_radio_state)
        return RadioState(fault == Fault::RadioOff, size, data);
    if (opcode != wlan_intf_opcode_current_connection)
        return ERROR_NOT_SUPPORTED;
    if (fault == Fault::Refused)
        return refusedWith;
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
    return ERROR_SUCCESS;
}

VOID WINAPI WlanFreeMemory(PVOID memory)
{
    if (memory)
        HeapFree(GetProcessHeap(), 0, memory);
}

} // extern "C"
