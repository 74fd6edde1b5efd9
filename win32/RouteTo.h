#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

// A network adapter as GetAdaptersAddresses describes it.
struct Adapter
{
    unsigned long index = 0;  // IPv4 interface index
    std::wstring name;        // "Wi-Fi", "Ethernet 2"
    std::wstring description; // "Intel(R) Wi-Fi 6 AX201 160MHz"
    unsigned long type =
        0;           // IF_TYPE_*: 71 Wi-Fi, 6 Ethernet, 24 loopback, 23 PPP, 131 tunnel, 53 virtual
    bool up = false; // IfOperStatusUp
    struct Network
    {
        std::uint32_t address = 0; // host order
        unsigned prefixLength = 0;
    };
    std::vector<Network> networks; // its IPv4 addresses
};

enum AdapterType : unsigned long
{
    AdapterEthernet = 6,
    AdapterPpp = 23,
    AdapterLoopback = 24,
    AdapterVirtual = 53,
    AdapterWifi = 71,
    AdapterTunnel = 131,
};

// Which adapter would carry a packet to an IPv4 address: GetBestRoute2, else
// (Wine answers that with ERROR_NOT_SUPPORTED) GetBestRoute, else
// GetBestInterface; the adapter from GetAdaptersAddresses.
struct RouteFacts
{
    bool found = false;
    unsigned long error = 0;   // of the last call tried, when not found
    std::string askedWith;     // the call that answered
    unsigned long index = 0;   // the interface index
    bool viaGateway = false;   // through a router rather than on the adapter's own network
    std::uint32_t gateway = 0; // host order, when viaGateway
    bool adapterKnown = false;
    Adapter adapter;
    std::vector<Adapter> wifiAdapters; // every Wi-Fi adapter, to name when the route avoids them
};

RouteFacts RouteTo(std::uint32_t address); // host order

} // namespace win32
