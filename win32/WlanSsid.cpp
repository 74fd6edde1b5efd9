/*
 * Finds the network name of the first wireless interface through a table of Native Wifi calls, or
 * the reason there is none. It opens a client handle, lists the interfaces, looks at the first
 * one's state, then queries its connection and converts the SSID bytes to text. An interface that
 * is not connected gets a radio query instead, to tell a radio switched off from one that is
 * merely idle. Memory the service hands out goes back through the same table, and the client
 * handle is closed last, after the queries that use it.
 */
#include "win32/WlanSsid.h"

#include "win32/WlanCalls.h"

namespace win32 {

namespace {

constexpr DWORD kClientVersion = 1;

// The defaults serve reasons that come from an answer rather than from a failed call.
WlanReading Missing(WlanMissing missing, const char *call = "", DWORD code = ERROR_SUCCESS)
{
    WlanReading reading;
    reading.missing = missing;
    reading.call = call;
    reading.code = code;
    return reading;
}

// A call that failed: the stopped service reads the same from any of them.
WlanReading FailedCall(const char *call, DWORD code)
{
    return Missing(code == ERROR_SERVICE_NOT_ACTIVE ? WlanMissing::ServiceStopped
                                                    : WlanMissing::Failed,
                   call, code);
}

// One answer of WlanQueryInterface, given back to the service when it goes.
class QueryAnswer
{
public:
    QueryAnswer(const WlanCalls &calls, HANDLE client, const GUID &guid, WLAN_INTF_OPCODE opcode)
        : m_calls(calls)
    {
        DWORD size = 0;
        WLAN_OPCODE_VALUE_TYPE valueType = wlan_opcode_value_type_invalid;
        m_result = calls.queryInterface(client, &guid, opcode, nullptr, &size, &m_data, &valueType);
        // Success without data is turned into an error, so a result of ERROR_SUCCESS guarantees
        // that data() has something to point at.
        if (m_result == ERROR_SUCCESS && !m_data)
            m_result = ERROR_INVALID_DATA;
    }
    ~QueryAnswer()
    {
        if (m_data)
            m_calls.freeMemory(m_data);
    }
    // A copy would free the same memory twice.
    QueryAnswer(const QueryAnswer &) = delete;
    QueryAnswer &operator=(const QueryAnswer &) = delete;

    DWORD result() const { return m_result; }
    // Call it only after result() gave ERROR_SUCCESS, with the T that belongs to the opcode asked
    // for. The reference dies with this object.
    template <typename T> const T &data() const { return *static_cast<const T *>(m_data); }

private:
    const WlanCalls &m_calls;
    PVOID m_data = nullptr;
    DWORD m_result = ERROR_SUCCESS;
};

// Off when no radio of the interface is on, in Windows and by its switch. An
// answer that cannot be had counts as on: the interface is then only said to be
// not connected, which it is.
bool RadioOff(const WlanCalls &calls, HANDLE client, const GUID &guid)
{
    const QueryAnswer answer(calls, client, guid, wlan_intf_opcode_radio_state);
    if (answer.result() != ERROR_SUCCESS)
        return false;
    const WLAN_RADIO_STATE &radio = answer.data<WLAN_RADIO_STATE>();
    // The reported count is capped at the size of the PhyRadioState array, so the loop cannot run
    // past it.
    const DWORD phys = radio.dwNumberOfPhys < WLAN_MAX_PHY_INDEX ? radio.dwNumberOfPhys
                                                                 : DWORD(WLAN_MAX_PHY_INDEX);
    // Without this, an empty list would fall through the loop and read as off.
    if (phys == 0)
        return false;
    for (DWORD i = 0; i < phys; ++i) {
        const WLAN_PHY_RADIO_STATE &phy = radio.PhyRadioState[i];
        // One radio that is not off on both sides decides for on, and an unknown state counts as
        // not off. With the first radio off in software and the second on in both, the answer is
        // false.
        if (phy.dot11SoftwareRadioState != dot11_radio_state_off &&
            phy.dot11HardwareRadioState != dot11_radio_state_off)
            return false;
    }
    return true;
}

WlanReading ConnectionOf(const WlanCalls &calls, HANDLE client, const WLAN_INTERFACE_INFO &info)
{
    // Every state but connected lands here, including an interface that is still associating.
    if (info.isState != wlan_interface_state_connected) {
        return Missing(RadioOff(calls, client, info.InterfaceGuid) ? WlanMissing::RadioOff
                                                                   : WlanMissing::NotConnected);
    }
    const QueryAnswer answer(calls, client, info.InterfaceGuid,
                             wlan_intf_opcode_current_connection);
    // Windows refuses the connection, and with it the name, to a desktop
    // program that has no location access.
    if (answer.result() == ERROR_ACCESS_DENIED)
        return Missing(WlanMissing::LocationOff, "WlanQueryInterface", ERROR_ACCESS_DENIED);
    if (answer.result() != ERROR_SUCCESS)
        return FailedCall("WlanQueryInterface", answer.result());
    const DOT11_SSID &ssid =
        answer.data<WLAN_CONNECTION_ATTRIBUTES>().wlanAssociationAttributes.dot11Ssid;
    // The length comes from the service; the cap keeps the read inside the 32 bytes of ucSSID.
    const ULONG length =
        ssid.uSSIDLength < DOT11_SSID_MAX_LENGTH ? ssid.uSSIDLength : DOT11_SSID_MAX_LENGTH;
    WlanReading reading;
    reading.ssid = SsidText(std::string(reinterpret_cast<const char *>(ssid.ucSSID), length));
    // Keeps the rule that missing is None only when there is a name: a connection whose SSID is
    // empty or gives no text is reported as not connected.
    if (reading.ssid.empty())
        reading.missing = WlanMissing::NotConnected;
    return reading;
}

} // namespace

std::wstring SsidText(const std::string &bytes)
{
    size_t count = 0;
    while (count < bytes.size() && count < DOT11_SSID_MAX_LENGTH && bytes[count] != '\0')
        ++count;
    if (count == 0)
        return {};
    // The first call only counts the characters needed and the second fills them in. Passing the
    // byte count keeps a final zero out of both, and a count of 0 would be an error, hence the
    // return above.
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(count), nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring text(size_t(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(count), &text[0], units);
    return text;
}

WlanReading ReadConnectedSsid(const WlanCalls &calls)
{
    HANDLE client = nullptr;
    DWORD negotiatedVersion = 0;
    const DWORD opened = calls.openHandle(kClientVersion, nullptr, &negotiatedVersion, &client);
    // Nothing was opened, so there is nothing to close.
    if (opened != ERROR_SUCCESS)
        return FailedCall("WlanOpenHandle", opened);

    WlanReading reading;
    PWLAN_INTERFACE_INFO_LIST interfaces = nullptr;
    const DWORD listed = calls.enumInterfaces(client, nullptr, &interfaces);
    // The branches set reading instead of returning, so that the list and the handle are released
    // below on every path.
    if (listed != ERROR_SUCCESS)
        reading = FailedCall("WlanEnumInterfaces", listed);
    else if (!interfaces || interfaces->dwNumberOfItems == 0)
        reading = Missing(WlanMissing::NoAdapter);
    else // only the first interface counts, connected or not
        reading = ConnectionOf(calls, client, interfaces->InterfaceInfo[0]);
    // Freed only now, because ConnectionOf reads its interface from inside this list.
    if (interfaces)
        calls.freeMemory(interfaces);
    calls.closeHandle(client, nullptr);
    return reading;
}

WlanReading ReadConnectedSsid()
{
    // The default table holds the real functions. The temporary lives until the call returns, long
    // enough for the answers that refer to it.
    return ReadConnectedSsid(WlanCalls{});
}

} // namespace win32
