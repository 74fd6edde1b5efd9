/*
 * Finds the adapter and gateway that would carry a packet to an IPv4 address. Three system calls
 * are asked in turn, and the first to succeed fills in the interface index and, where it reports
 * one, the next hop. The index is then matched against the list of adapters, whose own addresses
 * serve for a last correction of the gateway. Addresses are in host order throughout and are
 * converted only at the system calls.
 */
#include "win32/RouteTo.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After the socket headers, which it needs.
#include <iphlpapi.h>

namespace win32 {

namespace {

std::uint32_t HostOrder(std::uint32_t networkOrder)
{
    return ntohl(networkOrder);
}

std::vector<Adapter> Adapters()
{
    std::vector<Adapter> adapters;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG rc = ERROR_BUFFER_OVERFLOW;
    // On overflow the call puts the needed size into size, and the next turn allocates it. The
    // list can grow between two calls, hence more than one retry, but the number of tries is
    // bounded.
    for (int tries = 0; tries < 4 && rc == ERROR_BUFFER_OVERFLOW; ++tries) {
        buffer.resize(size);
        rc = GetAdaptersAddresses(
            AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
            nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size);
    }
    if (rc != NO_ERROR)
        return adapters;
    for (auto *entry = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()); entry;
         entry = entry->Next) {
        Adapter adapter;
        adapter.index = entry->IfIndex;
        // Copied into the Adapter because the entry and its strings live in buffer, which goes
        // when this function returns.
        adapter.name = entry->FriendlyName ? entry->FriendlyName : L"";
        adapter.description = entry->Description ? entry->Description : L"";
        adapter.type = entry->IfType;
        adapter.up = entry->OperStatus == IfOperStatusUp;
        for (auto *unicast = entry->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            const SOCKADDR *address = unicast->Address.lpSockaddr;
            if (!address || address->sa_family != AF_INET)
                continue;
            const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(address);
            adapter.networks.push_back(
                {HostOrder(ipv4->sin_addr.s_addr), unsigned(unicast->OnLinkPrefixLength)});
        }
        adapters.push_back(adapter);
    }
    return adapters;
}

// GetBestRoute2: the next hop is unspecified for an address on the adapter's
// own network.
bool AskRoute2(std::uint32_t address, RouteFacts &facts)
{
    SOCKADDR_INET destination{};
    destination.Ipv4.sin_family = AF_INET;
    destination.Ipv4.sin_addr.s_addr = htonl(address);
    MIB_IPFORWARD_ROW2 row{};
    SOCKADDR_INET source{};
    const DWORD rc = GetBestRoute2(nullptr, 0, nullptr, &destination, 0, &row, &source);
    if (rc != NO_ERROR) {
        facts.error = rc;
        return false;
    }
    facts.askedWith = "GetBestRoute2";
    facts.index = row.InterfaceIndex;
    if (row.NextHop.si_family == AF_INET) {
        const std::uint32_t hop = HostOrder(row.NextHop.Ipv4.sin_addr.s_addr);
        facts.viaGateway = hop != 0 && hop != address;
        facts.gateway = facts.viaGateway ? hop : 0;
    }
    return true;
}

// GetBestRoute: an on-link route is of the direct type, its next hop the
// adapter's own address.
bool AskRoute(std::uint32_t address, RouteFacts &facts)
{
    MIB_IPFORWARDROW row{};
    const DWORD rc = GetBestRoute(htonl(address), 0, &row);
    if (rc != NO_ERROR) {
        facts.error = rc;
        return false;
    }
    facts.askedWith = "GetBestRoute";
    facts.index = row.dwForwardIfIndex;
    const std::uint32_t hop = HostOrder(row.dwForwardNextHop);
    // The type must be checked as well, because the nonzero next hop of a direct route would
    // otherwise pass for a gateway.
    facts.viaGateway = row.dwForwardType == MIB_IPROUTE_TYPE_INDIRECT && hop != 0 && hop != address;
    facts.gateway = facts.viaGateway ? hop : 0;
    return true;
}

bool AskInterface(std::uint32_t address, RouteFacts &facts)
{
    DWORD index = 0;
    const DWORD rc = GetBestInterface(htonl(address), &index);
    if (rc != NO_ERROR) {
        facts.error = rc;
        return false;
    }
    // This call reports no next hop, so viaGateway keeps its default of false even if the packet
    // would pass a router.
    facts.askedWith = "GetBestInterface";
    facts.index = index;
    return true;
}

} // namespace

RouteFacts RouteTo(std::uint32_t address)
{
    RouteFacts facts;
    // Stops at the first call that answers. A code stored by an earlier failed call stays in
    // error, so error has meaning only when found is false.
    facts.found =
        AskRoute2(address, facts) || AskRoute(address, facts) || AskInterface(address, facts);
    const std::vector<Adapter> adapters = Adapters();
    for (const Adapter &adapter : adapters) {
        // Collected whether or not a route was found.
        if (adapter.type == AdapterWifi)
            facts.wifiAdapters.push_back(adapter);
        if (facts.found && adapter.index == facts.index) {
            facts.adapter = adapter;
            facts.adapterKnown = true;
        }
    }
    // A hop that is one of the adapter's own addresses is no router.
    for (const Adapter::Network &network : facts.adapter.networks) {
        // Without a matching adapter the list is empty and the gateway stands as reported.
        if (facts.viaGateway && network.address == facts.gateway) {
            facts.viaGateway = false;
            facts.gateway = 0;
        }
    }
    return facts;
}

} // namespace win32
