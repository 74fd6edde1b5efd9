/*
 * Asks win32::ReadConnectedSsid once per call and turns its answer into the program's own reading,
 * a name or a reason for having none. GetNetworkSSID takes the same path and drops the reason.
 */
#include "host/NetworkNameWindows.h"

#include "win32/WlanSsid.h"

namespace {

NoNetworkReason ReasonOf(win32::WlanMissing missing)
{
    switch (missing) {
    // None gets here only beside an empty name, as readNetworkName asks for a reason only then;
    // having neither name nor cause counts as not connected.
    case win32::WlanMissing::None:
    case win32::WlanMissing::NotConnected:
        return NoNetworkReason::NotConnected;
    case win32::WlanMissing::LocationOff:
        return NoNetworkReason::LocationOff;
    case win32::WlanMissing::ServiceStopped:
        return NoNetworkReason::ServiceStopped;
    case win32::WlanMissing::NoAdapter:
        return NoNetworkReason::NoAdapter;
    case win32::WlanMissing::RadioOff:
        return NoNetworkReason::RadioOff;
    case win32::WlanMissing::Failed:
        return NoNetworkReason::Failed;
    }
    return NoNetworkReason::Failed;
}

} // namespace

QString NativeWifiName::GetNetworkSSID()
{
    return readNetworkName().ssid;
}

NetworkNameReading NativeWifiName::readNetworkName()
{
    const win32::WlanReading wlan = win32::ReadConnectedSsid();
    NetworkNameReading reading;
    reading.ssid = QString::fromStdWString(wlan.ssid);
    if (reading.ssid.isEmpty()) {
        reading.reason = ReasonOf(wlan.missing);
        reading.failedCall = QString::fromLatin1(wlan.call);
        reading.errorCode = quint32(wlan.code);
    }
    return reading;
}
