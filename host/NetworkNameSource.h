#pragma once

#include "host/NetworkNameReading.h"

#include <QString>

// The name (SSID) of the Wi-Fi network the PC is connected to, or the empty
// text when there is none or it cannot be learnt. Implementations ask the
// system afresh on every call; nothing is cached, since the network can change
// while the program runs.
class NetworkNameSource
{
public:
    virtual ~NetworkNameSource() = default;
    virtual QString GetNetworkSSID() = 0;

    // The name, or why there is none where the system can tell. By default
    // an empty name is left unexplained.
    virtual NetworkNameReading readNetworkName()
    {
        NetworkNameReading reading;
        reading.ssid = GetNetworkSSID();
        return reading;
    }

    // Starts asking now, for a caller that has other work to do first: the
    // next GetNetworkSSID takes this answer (waiting for it when it is not
    // there yet) instead of asking again. Calls after that ask afresh. By
    // default nothing is started and that call simply asks.
    virtual void startLookup() {}
};
