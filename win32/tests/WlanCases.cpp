// The network name: Wine's own Native Wifi service (no wireless adapter), and
// a stand-in service for the adapters and answers Wine cannot give.
#include "Check.h"

#include "win32/WlanCalls.h"
#include "win32/WlanSsid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using win32::WlanMissing;

// What the radio-state query of the first interface answers.
enum class Radio
{
    On,
    SoftwareOff, // switched off in Windows (airplane mode)
    HardwareOff, // by the computer's switch
    OneOfTwoOn,  // two radios, the second on
    // The count stays at the zero that HandedOut's cleared memory gives it.
    NoPhys,      // an answer listing no radio
    Refused,     // the query fails
};

struct Row
{
    const char *name;
    DWORD openResult;
    DWORD enumResult;
    // One state per interface; the position also decides the interface's GUID.
    std::vector<WLAN_INTERFACE_STATE> interfaces;
    DWORD queryResult; // the current connection's query
    std::string ssid;  // the bytes in the connection attributes
    // Kept apart from ssid so that a row can claim a wrong length, such as 6 for the 11 bytes of
    // "Zorvex-Demo" or 40 for 32 bytes.
    ULONG ssidLength;  // the length they claim
    Radio radio;
    std::wstring expected;
    WlanMissing missing;
    DWORD code;              // the error the reading names
    std::string call;        // and its call
    // Radio-state queries are not counted. A refused connection query is.
    int expectedConnections; // current-connection queries
};

// What the stand-in service was asked and still has handed out.
struct Service
{
    // Not owned: points into the list that WlanCases loops over.
    const Row *row = nullptr;
    int opens = 0;
    int enums = 0;
    int connections = 0;
    int closes = 0;
    // The interface named by the latest query, of either kind.
    GUID queried{};
    // Answers not yet freed; a row must end with none left.
    std::vector<void *> handedOut;
    // Frees of a pointer that was not handed out or was already freed.
    int badFrees = 0;
};

// Global because the service's functions have fixed signatures with no room for a context of the
// test's own.
Service service;
// Only compared, not dereferenced; Enum, Query and Close return ERROR_INVALID_HANDLE for any other
// value.
HANDLE const kClient = reinterpret_cast<HANDLE>(0x5A17);

// Index 0 gives Data1 0x1000 and index 1 gives 0x1001. Neither equals the zeroed GUID that
// service.queried starts with, so a query that was not made cannot pass for one about the first
// interface.
GUID InterfaceGuid(size_t index)
{
    GUID guid{};
    guid.Data1 = 0x1000 + unsigned(index);
    return guid;
}

// Records each answer so that Free can tell its own memory from other pointers. The memory is
// zeroed, so fields a function does not set read as 0.
void *HandedOut(size_t size)
{
    void *memory = std::calloc(1, size);
    service.handedOut.push_back(memory);
    return memory;
}

DWORD WINAPI Open(DWORD version, PVOID, PDWORD negotiated, PHANDLE client)
{
    // Counted before the result is chosen, because rows whose open fails also expect exactly one
    // attempt.
    ++service.opens;
    // A version other than 1 is refused whatever the row says, so asking for another one shows up
    // as a wrong code.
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
    // A failure hands out no list, so there is nothing for the caller to free.
    if (service.row->enumResult != ERROR_SUCCESS)
        return service.row->enumResult;
    const size_t count = service.row->interfaces.size();
    // With no interfaces the caller still gets a list, with a count of 0, and has to free it.
    auto *result = static_cast<PWLAN_INTERFACE_INFO_LIST>(
        HandedOut(sizeof(WLAN_INTERFACE_INFO_LIST) + count * sizeof(WLAN_INTERFACE_INFO)));
    result->dwNumberOfItems = DWORD(count);
    for (size_t i = 0; i < count; ++i) {
        result->InterfaceInfo[i].InterfaceGuid = InterfaceGuid(i);
        result->InterfaceInfo[i].isState = service.row->interfaces[i];
    }
    *list = result;
    return ERROR_SUCCESS;
}

DWORD RadioState(PVOID *data)
{
    // Returns before anything is allocated, so the refused query leaves nothing to free.
    if (service.row->radio == Radio::Refused)
        return ERROR_NOT_SUPPORTED;
    auto *radio = static_cast<PWLAN_RADIO_STATE>(HandedOut(sizeof(WLAN_RADIO_STATE)));
    const auto on = dot11_radio_state_on;
    const auto off = dot11_radio_state_off;
    // Each entry is the radio's index, its software state and its hardware state. A radio is on
    // only when both are: {0, off, on} is off in Windows, {0, on, off} by its switch. With
    // OneOfTwoOn the second radio is fully on, so the row expects NotConnected and not RadioOff.
    switch (service.row->radio) {
    case Radio::On:
        radio->dwNumberOfPhys = 1;
        radio->PhyRadioState[0] = {0, on, on};
        break;
    case Radio::SoftwareOff:
        radio->dwNumberOfPhys = 2;
        radio->PhyRadioState[0] = {0, off, on};
        radio->PhyRadioState[1] = {1, off, on};
        break;
    case Radio::HardwareOff:
        radio->dwNumberOfPhys = 1;
        radio->PhyRadioState[0] = {0, on, off};
        break;
    case Radio::OneOfTwoOn:
        radio->dwNumberOfPhys = 2;
        radio->PhyRadioState[0] = {0, off, on};
        radio->PhyRadioState[1] = {1, on, on};
        break;
    // Refused has already returned above; it is listed so that the switch covers the whole enum.
    case Radio::NoPhys:
    case Radio::Refused:
        break;
    }
    *data = radio;
    return ERROR_SUCCESS;
}

DWORD WINAPI Query(HANDLE client, const GUID *guid, WLAN_INTF_OPCODE opcode, PVOID, PDWORD size,
                   PVOID *data, PWLAN_OPCODE_VALUE_TYPE type)
{
    // Noted before any check, so that the radio query is also held to the first interface.
    service.queried = *guid;
    if (client != kClient)
        return ERROR_INVALID_HANDLE;
    *type = wlan_opcode_value_type_query_only;
    if (opcode == wlan_intf_opcode_radio_state)
        return RadioState(data);
    if (opcode != wlan_intf_opcode_current_connection)
        return ERROR_INVALID_PARAMETER;
    // Counted before the row's error is returned, so "location access off" expects 1 although it
    // gets no name.
    ++service.connections;
    if (service.row->queryResult != ERROR_SUCCESS)
        return service.row->queryResult;
    auto *connection =
        static_cast<PWLAN_CONNECTION_ATTRIBUTES>(HandedOut(sizeof(WLAN_CONNECTION_ATTRIBUTES)));
    DOT11_SSID &ssid = connection->wlanAssociationAttributes.dot11Ssid;
    // The claimed length goes in unchecked; coping with a wrong one is up to the code under test.
    ssid.uSSIDLength = service.row->ssidLength;
    // The copy stops at the array's 32 bytes, whatever length the row claims.
    std::memcpy(ssid.ucSSID, service.row->ssid.data(),
                std::min<size_t>(service.row->ssid.size(), sizeof ssid.ucSSID));
    *size = sizeof(WLAN_CONNECTION_ATTRIBUTES);
    *data = connection;
    return ERROR_SUCCESS;
}

VOID WINAPI Free(PVOID memory)
{
    const auto at = std::find(service.handedOut.begin(), service.handedOut.end(), memory);
    // A null, foreign or repeated pointer is counted and not passed to std::free, so the run goes
    // on and the row's check reports it.
    if (at == service.handedOut.end()) {
        ++service.badFrees;
        return;
    }
    // Forgetting the pointer is what makes a second free of it count as bad.
    service.handedOut.erase(at);
    std::free(memory);
}

DWORD WINAPI Close(HANDLE client, PVOID)
{
    ++service.closes;
    return client == kClient ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// This is the interface's connection state, not the radio's: kOff rows with the radio on expect
// NotConnected.
const auto kOff = wlan_interface_state_disconnected;
const auto kOn = wlan_interface_state_connected;
// Goes with code 0 in the rows where no failed call is to be named.
const std::string kNoCall;

// A failed open or list ends the reading before any connection query. Only the first interface
// counts, so {kOff, kOn} is NotConnected. A name ends at its claimed length, at a zero byte or at
// 32 bytes, whichever comes first: "Zorvex-Demo" with length 6 gives "Zorvex", and the five bytes
// of "Ab\0cd" give "Ab". That last string is built with an explicit size, as the literal alone
// would stop at its zero.
std::vector<Row> Rows()
{
    // Fills the SSID array exactly, so the claimed 40 runs 8 past its end.
    const std::string full32(32, 'x');
    const std::string query = "WlanQueryInterface";
    // clang-format off
    return {
        // Why there is no name.
        {"service stopped", ERROR_SERVICE_NOT_ACTIVE, 0, {}, 0, "", 0, Radio::On, L"",
         WlanMissing::ServiceStopped, ERROR_SERVICE_NOT_ACTIVE, "WlanOpenHandle", 0},
        {"service refuses the client", ERROR_ACCESS_DENIED, 0, {}, 0, "", 0, Radio::On, L"",
         WlanMissing::Failed, ERROR_ACCESS_DENIED, "WlanOpenHandle", 0},
        {"service stops before the list", 0, ERROR_SERVICE_NOT_ACTIVE, {}, 0, "", 0, Radio::On,
         L"", WlanMissing::ServiceStopped, ERROR_SERVICE_NOT_ACTIVE, "WlanEnumInterfaces", 0},
        {"interfaces refused", 0, ERROR_ACCESS_DENIED, {}, 0, "", 0, Radio::On, L"",
         WlanMissing::Failed, ERROR_ACCESS_DENIED, "WlanEnumInterfaces", 0},
        {"no adapter", 0, 0, {}, 0, "", 0, Radio::On, L"", WlanMissing::NoAdapter, 0, kNoCall, 0},
        {"location access off", 0, 0, {kOn}, ERROR_ACCESS_DENIED, "Office", 6, Radio::On, L"",
         WlanMissing::LocationOff, ERROR_ACCESS_DENIED, query, 1},
        {"query fails otherwise", 0, 0, {kOn}, ERROR_GEN_FAILURE, "Office", 6, Radio::On, L"",
         WlanMissing::Failed, ERROR_GEN_FAILURE, query, 1},
        {"radio off in Windows", 0, 0, {kOff}, 0, "", 0, Radio::SoftwareOff, L"",
         WlanMissing::RadioOff, 0, kNoCall, 0},
        {"radio off by its switch", 0, 0, {wlan_interface_state_not_ready}, 0, "", 0,
         Radio::HardwareOff, L"", WlanMissing::RadioOff, 0, kNoCall, 0},
        {"one radio of two on", 0, 0, {kOff}, 0, "", 0, Radio::OneOfTwoOn, L"",
         WlanMissing::NotConnected, 0, kNoCall, 0},
        {"radio state unknown", 0, 0, {kOff}, 0, "", 0, Radio::Refused, L"",
         WlanMissing::NotConnected, 0, kNoCall, 0},
        {"radio state lists no radio", 0, 0, {kOff}, 0, "", 0, Radio::NoPhys, L"",
         WlanMissing::NotConnected, 0, kNoCall, 0},
        {"only the second connected", 0, 0, {kOff, kOn}, 0, "Office", 6, Radio::On, L"",
         WlanMissing::NotConnected, 0, kNoCall, 0},
        {"authenticating", 0, 0, {wlan_interface_state_authenticating}, 0, "Lab", 3, Radio::On,
         L"", WlanMissing::NotConnected, 0, kNoCall, 0},
        {"connected, empty SSID", 0, 0, {kOn}, 0, "Office", 0, Radio::On, L"",
         WlanMissing::NotConnected, 0, kNoCall, 1},
        // The name.
        {"connected", 0, 0, {kOn}, 0, "Zorvex-Demo", 11, Radio::On, L"Zorvex-Demo",
         WlanMissing::None, 0, kNoCall, 1},
        {"first of two connected", 0, 0, {kOn, kOn}, 0, "Lab", 3, Radio::On, L"Lab",
         WlanMissing::None, 0, kNoCall, 1},
        {"length shorter than bytes", 0, 0, {kOn}, 0, "Zorvex-Demo", 6, Radio::On, L"Zorvex",
         WlanMissing::None, 0, kNoCall, 1},
        {"zero byte inside", 0, 0, {kOn}, 0, std::string("Ab\0cd", 5), 5, Radio::On, L"Ab",
         WlanMissing::None, 0, kNoCall, 1},
        {"length past 32", 0, 0, {kOn}, 0, full32, 40, Radio::On, std::wstring(32, L'x'),
         WlanMissing::None, 0, kNoCall, 1},
        {"ANSI bytes", 0, 0, {kOn}, 0, "Caf\xE9", 4, Radio::On, L"Caf\u00E9", WlanMissing::None,
         0, kNoCall, 1},
    };
    // clang-format on
}

} // namespace

void WlanCases()
{
    // Wine's service answers, but has no wireless interface.
    const win32::WlanReading wine = win32::ReadConnectedSsid();
    CHECK_EQ("Wine's Native Wifi service", wine.ssid, std::wstring());
    CHECK_EQ("Wine's Native Wifi service", int(wine.missing), int(WlanMissing::NoAdapter));

    // GetACP() is 1252 with the test's locale; byte E9 is then "e acute".
    CHECK_EQ("ANSI code page of the test", GetACP(), UINT(1252));

    // Sends the reading to the functions above, so the rows do not depend on Wine's service.
    win32::WlanCalls calls;
    calls.openHandle = Open;
    calls.enumInterfaces = Enum;
    calls.queryInterface = Query;
    calls.freeMemory = Free;
    calls.closeHandle = Close;
    // The loop keeps the list from Rows() alive until it ends, so the pointer in service.row stays
    // valid for the whole reading.
    for (const Row &row : Rows()) {
        // Clears the counts and pointers of the row before; otherwise one row's leak would fail
        // the later ones too.
        service = Service();
        service.row = &row;
        const win32::WlanReading reading = win32::ReadConnectedSsid(calls);
        CHECK_EQ(row.name, reading.ssid, row.expected);
        CHECK_EQ(row.name, int(reading.missing), int(row.missing));
        CHECK_EQ(row.name, reading.code, (unsigned long)row.code);
        CHECK_EQ(row.name, std::string(reading.call), row.call);
        // Holds for failing rows as well: an open that fails is not tried again.
        CHECK_EQ(row.name, service.opens, 1);
        CHECK_EQ(row.name, service.connections, row.expectedConnections);
        // Only the first interface is ever asked about.
        if (!row.interfaces.empty() && row.enumResult == ERROR_SUCCESS)
            CHECK_EQ(row.name, service.queried == InterfaceGuid(0), true);
        // Every answer freed once, the handle closed once when it was opened.
        CHECK_EQ(row.name, service.handedOut.size(), size_t(0));
        CHECK_EQ(row.name, service.badFrees, 0);
        // A failed open gives no handle, so closing after it would be as wrong as not closing
        // after a good one.
        CHECK_EQ(row.name, service.closes, row.openResult == ERROR_SUCCESS ? 1 : 0);
    }

    CHECK_EQ("SsidText stops at 32 bytes", win32::SsidText(std::string(40, 'y')),
             std::wstring(32, L'y'));
    CHECK_EQ("SsidText of nothing", win32::SsidText(""), std::wstring());
}
