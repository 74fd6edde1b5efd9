#include "host/NetworkNameWindows.h"

#include "win32/WlanSsid.h"

QString NativeWifiName::GetNetworkSSID()
{
    return QString::fromStdWString(win32::ConnectedSsid());
}
