#pragma once

#include <QString>

// Why there is no Wi-Fi network name. Native Wifi tells these apart; elsewhere
// an empty name stays unexplained.
enum class NoNetworkReason
{
    Unexplained,    // nothing more is known than that there is no name
    LocationOff,    // Windows withholds the name: location access for desktop apps is off
    ServiceStopped, // the WLAN AutoConfig service is not running
    NoAdapter,      // no Wi-Fi adapter is listed
    RadioOff,       // Wi-Fi is switched off (in Windows, airplane mode, or by a switch)
    NotConnected,   // Wi-Fi is on but not connected
    Failed,         // the system's call failed otherwise (failedCall, errorCode)
};
constexpr int NoNetworkReasonCount = int(NoNetworkReason::Failed) + 1;

// The connected network's name, or why there is none.
struct NetworkNameReading
{
    QString ssid;
    NoNetworkReason reason = NoNetworkReason::Unexplained; // only when ssid is empty
    QString failedCall;    // the system call that failed, if one did ("WlanOpenHandle")
    quint32 errorCode = 0; // and the error it gave
};
