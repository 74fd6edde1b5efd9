#pragma once

#include "host/NetworkNameSource.h"

// The Wi-Fi name from the Native Wifi service: the SSID of the first wireless
// interface, if that interface is connected, read in the system's ANSI code
// page. Interfaces further down the list are never examined. Without a name,
// the reading says why: location access withheld, the service stopped, no
// adapter, the radio off, not connected, or the call that failed and its error.
class NativeWifiName : public NetworkNameSource
{
public:
    QString GetNetworkSSID() override;
    NetworkNameReading readNetworkName() override;
};
