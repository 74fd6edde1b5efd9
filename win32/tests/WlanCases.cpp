// The network name: Wine's own Native Wifi service (no wireless adapter), and
// a stand-in service for the adapters and answers Wine cannot give.
#include "Check.h"

#include "win32/WlanCalls.h"
#include "win32/WlanSsid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct Row
{
    const char *name;
    DWORD openResult;
    DWORD enumResult;
    std::vector<WLAN_INTERFACE_STATE> interfaces;
    DWORD queryResult;
    std::string ssid; // the bytes in the connection attributes
    ULONG ssidLength; // the length they claim
    std::wstring expected;
    int expectedQueries;
};

// What the stand-in service was asked and still has handed out.
struct Service
{
    const Row *row = nullptr;
    int opens = 0;
    int enums = 0;
    int queries = 0;
    int closes = 0;
    GUID queried{};
    std::vector<void *> handedOut;
    int badFrees = 0;
};

Service service;
HANDLE const kClient = reinterpret_cast<HANDLE>(0x5A17);

GUID InterfaceGuid(size_t index)
{
    GUID guid{};
    guid.Data1 = 0x1000 + unsigned(index);
    return guid;
}

DWORD WINAPI Open(DWORD version, PVOID, PDWORD negotiated, PHANDLE client)
{
    ++service.opens;
    if (version != 1 || service.row->openResult != ERROR_SUCCESS)
        return version != 1 ? ERROR_INVALID_PARAMETER : service.row->openResult;
    *negotiated = 1;
    *client = kClient;
    return ERROR_SUCCESS;
}

DWORD WINAPI Enum(HANDLE client, PVOID, PWLAN_INTERFACE_INFO_LIST *list)
{
    ++service.enums;
    if (client != kClient)
        return ERROR_INVALID_HANDLE;
    if (service.row->enumResult != ERROR_SUCCESS)
        return service.row->enumResult;
    const size_t count = service.row->interfaces.size();
    auto *result = static_cast<PWLAN_INTERFACE_INFO_LIST>(
        std::calloc(1, sizeof(WLAN_INTERFACE_INFO_LIST) + count * sizeof(WLAN_INTERFACE_INFO)));
    result->dwNumberOfItems = DWORD(count);
    for (size_t i = 0; i < count; ++i) {
        result->InterfaceInfo[i].InterfaceGuid = InterfaceGuid(i);
        result->InterfaceInfo[i].isState = service.row->interfaces[i];
    }
    service.handedOut.push_back(result);
    *list = result;
    return ERROR_SUCCESS;
}

DWORD WINAPI Query(HANDLE client, const GUID *guid, WLAN_INTF_OPCODE opcode, PVOID, PDWORD size,
                   PVOID *data, PWLAN_OPCODE_VALUE_TYPE type)
{
    ++service.queries;
    service.queried = *guid;
    if (client != kClient || opcode != wlan_intf_opcode_current_connection)
        return ERROR_INVALID_PARAMETER;
    if (service.row->queryResult != ERROR_SUCCESS)
        return service.row->queryResult;
    auto *connection = static_cast<PWLAN_CONNECTION_ATTRIBUTES>(
        std::calloc(1, sizeof(WLAN_CONNECTION_ATTRIBUTES)));
    DOT11_SSID &ssid = connection->wlanAssociationAttributes.dot11Ssid;
    ssid.uSSIDLength = service.row->ssidLength;
    std::memcpy(ssid.ucSSID, service.row->ssid.data(),
                std::min<size_t>(service.row->ssid.size(), sizeof ssid.ucSSID));
    service.handedOut.push_back(connection);
    *size = sizeof(WLAN_CONNECTION_ATTRIBUTES);
    *data = connection;
    *type = wlan_opcode_value_type_query_only;
    return ERROR_SUCCESS;
}

VOID WINAPI Free(PVOID memory)
{
    const auto at = std::find(service.handedOut.begin(), service.handedOut.end(), memory);
    if (at == service.handedOut.end()) {
        ++service.badFrees;
        return;
    }
    service.handedOut.erase(at);
    std::free(memory);
}

DWORD WINAPI Close(HANDLE client, PVOID)
{
    ++service.closes;
    return client == kClient ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

const auto kOff = wlan_interface_state_disconnected;
const auto kOn = wlan_interface_state_connected;

} // namespace

void WlanCases()
{
    // Wine's service answers, but has no wireless interface: no network.
    CHECK_EQ("Wine's Native Wifi service", win32::ConnectedSsid(), std::wstring());

    // GetACP() is 1252 with the test's locale; byte E9 is then "e acute".
    CHECK_EQ("ANSI code page of the test", GetACP(), UINT(1252));

    const std::string full32(32, 'x');
    const std::vector<Row> rows = {
        {"no wireless service", ERROR_SERVICE_NOT_ACTIVE, 0, {}, 0, "", 0, L"", 0},
        {"interfaces refused", 0, ERROR_ACCESS_DENIED, {}, 0, "", 0, L"", 0},
        {"no adapter", 0, 0, {}, 0, "", 0, L"", 0},
        {"only the second connected", 0, 0, {kOff, kOn}, 0, "Office", 6, L"", 0},
        {"query refused", 0, 0, {kOn}, ERROR_ACCESS_DENIED, "Office", 6, L"", 1},
        {"connected, empty SSID", 0, 0, {kOn}, 0, "Office", 0, L"", 1},
        {"connected", 0, 0, {kOn}, 0, "Zorvex-Demo", 11, L"Zorvex-Demo", 1},
        {"first of two connected", 0, 0, {kOn, kOn}, 0, "Lab", 3, L"Lab", 1},
        {"length shorter than bytes", 0, 0, {kOn}, 0, "Zorvex-Demo", 6, L"Zorvex", 1},
        {"zero byte inside", 0, 0, {kOn}, 0, std::string("Ab\0cd", 5), 5, L"Ab", 1},
        {"length past 32", 0, 0, {kOn}, 0, full32, 40, std::wstring(32, L'x'), 1},
        {"ANSI bytes", 0, 0, {kOn}, 0, "Caf\xE9", 4, L"Caf\u00E9", 1},
        {"authenticating", 0, 0, {wlan_interface_state_authenticating}, 0, "Lab", 3, L"", 0},
    };

    win32::WlanCalls calls;
    calls.openHandle = Open;
    calls.enumInterfaces = Enum;
    calls.queryInterface = Query;
    calls.freeMemory = Free;
    calls.closeHandle = Close;
    for (const Row &row : rows) {
        service = Service();
        service.row = &row;
        CHECK_EQ(row.name, win32::ConnectedSsid(calls), row.expected);
        CHECK_EQ(row.name, service.opens, 1);
        CHECK_EQ(row.name, service.queries, row.expectedQueries);
        if (row.expectedQueries > 0)
            CHECK_EQ(row.name, service.queried == InterfaceGuid(0), true);
        // Every answer freed once, the handle closed once when it was opened.
        CHECK_EQ(row.name, service.handedOut.size(), size_t(0));
        CHECK_EQ(row.name, service.badFrees, 0);
        CHECK_EQ(row.name, service.closes, row.openResult == ERROR_SUCCESS ? 1 : 0);
    }

    CHECK_EQ("SsidText stops at 32 bytes", win32::SsidText(std::string(40, 'y')),
             std::wstring(32, L'y'));
    CHECK_EQ("SsidText of nothing", win32::SsidText(""), std::wstring());
}
