#include "ops/ComputerCheckHere.h"

#include "host/NetworkChecksWindows.h"
#include "host/NetworkNameSource.h"
#include "host/NoNetworkAdvice.h"
#include "host/OperationLock.h"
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

// What stands between Native Wifi and the network's name, in the order it
// is met: the service, an adapter, its radio, a connection, and location
// access for desktop programs. Each passes up to the one that keeps the name
// back, which fails with the reader's cause and fix.
struct WifiStep
{
    const char *id;
    NoNetworkReason blocks;
    const char *passed;
};

constexpr WifiStep kWifiSteps[] = {
    {"wifi.service", NoNetworkReason::ServiceStopped, "the WLAN AutoConfig service is running"},
    {"wifi.adapter", NoNetworkReason::NoAdapter, "Windows lists a Wi-Fi adapter"},
    {"wifi.radio", NoNetworkReason::RadioOff, "Wi-Fi is switched on"},
};

DoctorChecks WifiChecks(const NetworkNameReading &reading)
{
    const NoNetworkAdvice advice = AdviceForNoNetwork(reading);
    const auto fail = [&advice](const char *id) {
        return Failed(QString::fromLatin1(id),
                      advice.cause.isEmpty() ? QStringLiteral("Windows names no Wi-Fi network")
                                             : advice.cause,
                      advice.fix + QStringLiteral(" Or give a network's name with --network NAME "
                                                  "to use its record."));
    };
    DoctorChecks checks;
    for (const WifiStep &step : kWifiSteps) {
        if (reading.ssid.isEmpty() && reading.reason == step.blocks)
            return checks << fail(step.id);
        checks << Passed(QString::fromLatin1(step.id), QString::fromLatin1(step.passed));
    }
    if (!reading.ssid.isEmpty()) {
        checks << Passed(QStringLiteral("wifi.connected"),
                         QStringLiteral("connected to \"%1\"").arg(SsidForDisplay(reading.ssid)));
        return checks << Passed(
                   QStringLiteral("wifi.location"),
                   QStringLiteral("Windows gives desktop programs the network's name"));
    }
    if (reading.reason != NoNetworkReason::LocationOff)
        return checks << fail("wifi.connected");
    // The name is withheld only from a connected adapter.
    checks << Passed(QStringLiteral("wifi.connected"),
                     QStringLiteral("the Wi-Fi adapter is connected"));
    return checks << fail("wifi.location");
}

} // namespace

WifiFindings CheckWifiHere()
{
    const NetworkNameReading reading = MakeSystemNetworkName()->readNetworkName();
    WifiFindings findings;
    findings.ssid = reading.ssid;
    findings.checks = WifiChecks(reading);
    return findings;
}

DoctorChecks CheckSettingsHere(const QString &iniPath)
{
    return CheckSettingsFiles(iniPath, kSettingsMaxBytes);
}

// The remembered port is opened only under the operation lock: while a
// program talks to the controller (the window of this very check, say), the
// port may be its, and a refusal would blame another program.
DoctorChecks CheckSerialHere(const ComputerCheckSetup &setup, int remembered)
{
    OperationLock lock(setup.iniPath);
    const bool mayOpen = lock.tryTake() != OperationLock::Outcome::Busy;
    return CheckWindowsSerialPorts(GatherWindowsSerialFacts(remembered, kOpenBoundMs, mayOpen));
}

DoctorCheck CheckRouteHere(const QString &host, const QString &)
{
    return CheckRouteWindows(host, win32::RouteTo);
}
