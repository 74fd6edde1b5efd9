#pragma once

#include "host/NetworkNameSource.h"

// The Wi-Fi name from the Native Wifi service: the SSID of the first wireless
// interface, if that interface is connected, read in the system's ANSI code
// page. Interfaces further down the list are never examined. Every failure
// (no service, no adapter, not connected, query refused) gives the empty text.
class NativeWifiName : public NetworkNameSource
{
public:
    QString GetNetworkSSID() override;
};
