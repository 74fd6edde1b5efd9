#include "cli/CliDoctor.h"

#include "cli/TerminalText.h"
#include "host/ComPortNumber.h"
#include "host/IniFileStore.h"
#include "host/NetworkChecks.h"
#include "host/NetworkNameLinux.h"
#include "host/NetworkRecord.h"
#include "host/OperationLock.h"
#include "host/PortListSource.h"
#include "host/SerialChecks.h"
#include "host/SerialDevice.h"
#include "host/SettingsChecks.h"
#include "host/SsidText.h"
#include "host/SystemSources.h"
#include "link/ControllerSession.h"
#include "link/StopFlag.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <langinfo.h>
#include <set>

namespace {

constexpr int kInterrupted = 130;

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
    std::set<int> numbers;
    for (const QString &entry : MakeSystemPortList(portsDir)->serialPorts())
        numbers.insert(GetComPortNumber(entry));
    if (remembered > 0)
        numbers.insert(remembered);
    numbers.erase(0);
    QList<SerialPortToCheck> ports;
    for (const int number : numbers) {
        const QString mapped = QDir(portsDir).filePath(QStringLiteral("COM%1").arg(number));
        ports.append({number, SerialDeviceForPort(number, portsDir),
                      QFileInfo::exists(mapped) || QFileInfo(mapped).isSymLink()});
    }
    return ports;
}

bool TerminalShowsUnicode()
{
    const char *codeset = ::nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void PrintPlain(const DoctorChecks &checks)
{
    const bool unicode = TerminalShowsUnicode();
    const QString pass = unicode ? QStringLiteral("\u2713") : QStringLiteral("[ok]");
    const QString fail = unicode ? QStringLiteral("\u2717") : QStringLiteral("[X] ");
    const QString arrow = unicode ? QStringLiteral("\u2192") : QStringLiteral("->");
    for (const DoctorCheck &check : checks) {
        PrintLine((check.ok ? pass : fail) + QLatin1Char(' ') + check.id + QStringLiteral(": ") +
                  check.found);
        if (!check.ok)
            PrintLine(QStringLiteral("    ") + arrow + QLatin1Char(' ') + check.remedy);
    }
}

void PrintJson(const DoctorChecks &checks, bool allPassed)
{
    QJsonArray list;
    for (const DoctorCheck &check : checks)
        list.append(QJsonObject{
            {QStringLiteral("id"), check.id},
            {QStringLiteral("ok"), check.ok},
            {QStringLiteral("found"), check.found},
            {QStringLiteral("remedy"), check.ok ? QJsonValue() : QJsonValue(check.remedy)}});
    PrintJsonLine(QJsonObject{{QStringLiteral("ok"), allPassed}, {QStringLiteral("checks"), list}});
}

// One presence probe of the remembered address, as Test Wi-Fi makes it: TCP,
// and UDP too for an Arvik-60. Under the operation lock, like every exchange.
DoctorChecks ProbeChecks(const DoctorSetup &setup, const NetworkRecord &record,
                         const StopFlag &stop)
{
    const QString host = record.host;
    const QString port = QString::number(record.port);
    const QString where = QStringLiteral("%1, port %2").arg(host, port);
    QList<std::pair<QString, bool>> probes{{QStringLiteral("tcp"), false}};
    if (record.arvik60)
        probes.append({QStringLiteral("udp"), true});
    DoctorChecks checks;
    OperationLock lock(setup.iniPath);
    if (lock.tryTake() == OperationLock::Outcome::Busy) {
        for (const auto &probe : probes)
            checks << Failed(QStringLiteral("network.probe.") + probe.first,
                             QStringLiteral("not probed: another program is talking to the "
                                            "controller"),
                             QStringLiteral("run it again when that program has finished"));
        return checks;
    }
    ControllerSession session(&stop);
    session.readAddressFrom([host] { return host; }, [port] { return port; });
    for (const auto &[name, udp] : probes) {
        const QString id = QStringLiteral("network.probe.") + name;
        const QString over = name.toUpper();
        if (udp ? session.IsWifiActiveUDP() : session.IsWifiActiveTCP())
            checks << Passed(
                id, QStringLiteral("the controller answers over %1 at %2").arg(over, where));
        else
            checks << Failed(
                id, QStringLiteral("no controller answered over %1 at %2").arg(over, where),
                QStringLiteral("check that the controller is on and its Wi-Fi "
                               "interface is the active one (zorvexctl switch), "
                               "then Host and Port"));
    }
    return checks;
}

} // namespace

int RunDoctor(const DoctorSetup &setup, const StopFlag &stop)
{
    DoctorChecks checks;
    // Signals arrive through the event loop: let them in between checks.
    const auto interrupted = [&stop] {
        QCoreApplication::processEvents();
        return stop.isRaised();
    };

    NetworkManagerName networkManager;
    const NetworkManagerName::Status wifi = networkManager.status();
    checks << WifiChecks(wifi);
    if (interrupted())
        return kInterrupted;

    checks << CheckSettingsFiles(setup.iniPath, IniFileStore::DefaultMaxBytes);
    const QString network = setup.network.isEmpty() ? wifi.ssid : setup.network;
    NetworkRecord record;
    record.host = DefaultHost();
    const bool fileUsable = std::all_of(checks.cbegin(), checks.cend(), [](const DoctorCheck &c) {
        return c.id != QLatin1String("settings.file") || c.ok;
    });
    if (!network.isEmpty() && fileUsable) {
        IniFileStore store(setup.iniPath);
        record = LoadNetworkRecord(store, network);
    }
    if (interrupted())
        return kInterrupted;

    checks << CheckSerialPorts(PortsToCheck(setup.portsDir, record.comPort));
    if (interrupted())
        return kInterrupted;
    checks << CheckModemManager(QDBusConnection::systemBus());
    checks << CheckBrltty();
    if (interrupted())
        return kInterrupted;

    if (network.isEmpty()) {
        const QString none = QStringLiteral("no network known, so no remembered controller "
                                            "address (see wifi.connected)");
        checks << Passed(QStringLiteral("network.address"), none);
        checks << Passed(QStringLiteral("network.route"), none);
    } else {
        checks << CheckAddress(record.host, QString::number(record.port));
        checks << CheckRoute(record.host, SystemRoutes(), wifi.interface);
        if (setup.probe && checks.last().ok && checks.at(checks.size() - 2).ok)
            checks << ProbeChecks(setup, record, stop);
    }
    if (interrupted())
        return kInterrupted;

    bool allPassed = true;
    for (const DoctorCheck &check : checks)
        allPassed = allPassed && check.ok;
    if (setup.json)
        PrintJson(checks, allPassed);
    else
        PrintPlain(checks);
    return allPassed ? 0 : 1;
}
