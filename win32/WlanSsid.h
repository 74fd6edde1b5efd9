#pragma once

#include <string>

namespace win32 {

// Why the Native Wifi service gave no network name.
enum class WlanMissing
{
    None,           // the name was read
    LocationOff,    // the connection's query was refused (ERROR_ACCESS_DENIED): Windows
                    // withholds the name from desktop programs without location access
    ServiceStopped, // the WLAN AutoConfig service is not running (ERROR_SERVICE_NOT_ACTIVE)
    NoAdapter,      // no wireless interface is listed
    RadioOff,       // the first interface's radio is off, switched in Windows or by hardware
    NotConnected,   // the first interface is on but not connected
    Failed,         // another error: `call` failed with `code`
};

// What the Native Wifi service said of the first wireless interface.
struct WlanReading
{
    std::wstring ssid; // empty unless missing is None
    WlanMissing missing = WlanMissing::None;
    unsigned long code = 0; // the error code of the call that failed, if one did
    const char *call = "";  // that call's name ("WlanQueryInterface"), if one did
};

// The SSID of the network the first wireless interface is connected to, read
// in the system's ANSI code page, or why there is none. Interfaces further down
// the list are never examined.
WlanReading ReadConnectedSsid();

// SSID bytes as text: up to the first zero byte, at most 32 bytes (the most an
// SSID holds), read in the system's ANSI code page.
std::wstring SsidText(const std::string &bytes);

} // namespace win32
