/*
 * Finds out on Linux what stands between this computer and the controller and returns the findings
 * as ready-made checks. The Wi-Fi part reads one status from NetworkManager and turns it into
 * checks that build on one another. The serial part gathers the port numbers to look at, resolves
 * each to a device and adds the checks for ModemManager and brltty. Nothing is kept between calls;
 * the interface name CheckRouteHere takes is one that CheckWifiHere can supply.
 */
#include "ops/ComputerCheckHere.h"

#include "host/ComPortNumber.h"
#include "host/IniFileStore.h"
#include "host/NetworkChecks.h"
#include "host/NetworkNameLinux.h"
#include "host/PortListSource.h"
#include "host/SerialChecks.h"
#include "host/SerialDevice.h"
#include "host/SettingsChecks.h"
#include "host/SsidText.h"
#include "host/SystemSources.h"

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>

#include <set>

// The check of this computer on Linux: NetworkManager for the Wi-Fi name, the
// devices, groups and services behind the serial ports, the kernel's routes.

namespace {

// Each check needs the one before it, so the list ends at the first failure: without the bus it
// holds one failed check, with the bus but no NetworkManager one passed and one failed. A failure
// is therefore the last entry.
DoctorChecks WifiChecks(const NetworkManagerName::Status &wifi)
{
    const QString noName = QStringLiteral("or give a network's name with --network NAME to use "
                                          "its record");
    DoctorChecks checks;
    checks << (wifi.bus
                   ? Passed(QStringLiteral("wifi.bus"), QStringLiteral("the system bus answers"))
                   : Failed(QStringLiteral("wifi.bus"),
                            QStringLiteral("the system bus cannot be reached"),
                            QStringLiteral("start it (\"sudo systemctl start dbus\"), ") + noName));
    if (!wifi.bus)
        return checks;
    checks << (wifi.manager
                   ? Passed(QStringLiteral("wifi.networkmanager"),
                            QStringLiteral("NetworkManager answers"))
                   : Failed(QStringLiteral("wifi.networkmanager"),
                            QStringLiteral("NetworkManager does not answer on the system bus"),
                            QStringLiteral("start it (\"sudo systemctl start NetworkManager\"), ") +
                                noName));
    if (!wifi.manager)
        return checks;
    const QString id = QStringLiteral("wifi.connected");

    if (!wifi.wifiDevice)
        checks << Failed(id, QStringLiteral("this computer has no Wi-Fi device"),
                         QStringLiteral("use a Wi-Fi adapter to reach the controller's network, ") +
                             noName);
    else if (!wifi.connected)
        checks << Failed(id,
                         QStringLiteral("the Wi-Fi device %1 is not connected").arg(wifi.interface),
                         QStringLiteral("connect to your Wi-Fi network or the controller's own"));
    else
        checks << Passed(id, QStringLiteral("connected to \"%1\" on %2")
                                 .arg(SsidForDisplay(wifi.ssid), wifi.interface));
    return checks;
}

// The ports of the list and the remembered one, each once, by number.
QList<SerialPortToCheck> PortsToCheck(const QString &portsDir, int remembered)
{
    // The set drops duplicates and sorts: COM10 and COM3 in the list with a remembered 3 give 3,
    // then 10.
    std::set<int> numbers;
    for (const QString &entry : MakeSystemPortList(portsDir)->serialPorts())
        numbers.insert(GetComPortNumber(entry));
    if (remembered > 0)
        numbers.insert(remembered);
    // 0 is no port to check, so an entry that yields it is dropped here.
    numbers.erase(0);
    QList<SerialPortToCheck> ports;
    for (const int number : numbers) {
        // exists() follows a link and is false when the target is gone, so isSymLink() is asked as
        // well: a COM link to an unplugged adapter still counts as mapped.
        const QString mapped = QDir(portsDir).filePath(QStringLiteral("COM%1").arg(number));
        ports.append({number, SerialDeviceForPort(number, portsDir),
                      QFileInfo::exists(mapped) || QFileInfo(mapped).isSymLink()});
    }
    return ports;
}

} // namespace

WifiFindings CheckWifiHere()
{
    NetworkManagerName networkManager;
    // Read once, so that the checks, the name and the interface describe the same moment.
    const NetworkManagerName::Status wifi = networkManager.status();
    return {WifiChecks(wifi), wifi.ssid, wifi.interface};
}

DoctorChecks CheckSettingsHere(const QString &iniPath)
{
    return CheckSettingsFiles(iniPath, IniFileStore::DefaultMaxBytes);
}

DoctorChecks CheckSerialHere(const ComputerCheckSetup &setup, int remembered)
{
    DoctorChecks checks = CheckSerialPorts(PortsToCheck(setup.portsDir, remembered));
    checks << CheckModemManager(QDBusConnection::systemBus());
    checks << CheckBrltty();
    return checks;
}

DoctorCheck CheckRouteHere(const QString &host, const QString &wifiInterface)
{
    return CheckRoute(host, SystemRoutes(), wifiInterface);
}
