#include "ops/ComputerCheckHere.h"

#include "host/NetworkChecksWindows.h"
#include "host/NetworkNameSource.h"
#include "host/SerialChecksWindows.h"
#include "host/SettingsChecks.h"
#include "host/SsidText.h"
#include "host/SystemSources.h"

// The check of this computer on Windows: Native Wifi for the network name,
// the registry's ports with SetupAPI's devices behind them, the remembered
// port opened once, and the adapter Windows would route the controller's
// address through.

namespace {

// The most a settings file may be for the profile service to save into it
// here, as on Linux.
constexpr qint64 kSettingsMaxBytes = 4 * 1024 * 1024;

// A Bluetooth link's open waits while Windows looks for the paired device:
// the remembered port gets this long to open.
constexpr unsigned long kOpenBoundMs = 3000;

} // namespace

WifiFindings CheckWifiHere()
{
    const QString id = QStringLiteral("wifi.connected");
    WifiFindings findings;
    findings.ssid = MakeSystemNetworkName()->GetNetworkSSID();
    if (findings.ssid.isEmpty())
        findings.checks << Failed(id, QStringLiteral("Windows names no connected Wi-Fi network"),
                                  QStringLiteral("connect to your Wi-Fi network or the "
                                                 "controller's own, or give a network's name with "
                                                 "--network NAME to use its record"));
    else
        findings.checks << Passed(
            id, QStringLiteral("connected to \"%1\"").arg(SsidForDisplay(findings.ssid)));
    return findings;
}

DoctorChecks CheckSettingsHere(const QString &iniPath)
{
    return CheckSettingsFiles(iniPath, kSettingsMaxBytes);
}

DoctorChecks CheckSerialHere(const QString &, int remembered)
{
    return CheckWindowsSerialPorts(GatherWindowsSerialFacts(remembered, kOpenBoundMs));
}

DoctorCheck CheckRouteHere(const QString &host, const QString &)
{
    return CheckRouteWindows(host, win32::RouteTo);
}
