#pragma once

#include "host/DoctorCheck.h"
#include "ops/ComputerCheck.h"

#include <QString>

// The platform's half of the check of this computer, one file per platform
// (ComputerCheckLinux.cpp, ComputerCheckWindows.cpp): what each part looks at
// there and how. ComputerCheck.cpp runs them in order.

struct WifiFindings
{
    DoctorChecks checks; // the last one says why there is no network name, if so
    QString ssid;        // empty: none
    QString interface;   // the connected Wi-Fi device, where the system names it
};

WifiFindings CheckWifiHere();
DoctorChecks CheckSettingsHere(const QString &iniPath);
// The listed ports and the remembered one, and whatever keeps adapters from working.
DoctorChecks CheckSerialHere(const ComputerCheckSetup &setup, int remembered);
DoctorCheck CheckRouteHere(const QString &host, const QString &wifiInterface);
