#pragma once

#include <string>

namespace win32 {

// The SSID of the network the first wireless interface is connected to, from
// the Native Wifi service, read in the system's ANSI code page. Interfaces
// further down the list are never examined. Every failure (no service, no
// adapter, not connected, query refused) gives the empty text: "no network".
std::wstring ConnectedSsid();

// SSID bytes as text: up to the first zero byte, at most 32 bytes (the most an
// SSID holds), read in the system's ANSI code page.
std::wstring SsidText(const std::string &bytes);

} // namespace win32
