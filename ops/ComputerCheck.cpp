/*
 * Checks this computer step by step and gathers the findings in one list: Wi-Fi, settings file,
 * serial port, then the controller's address, its route and, if asked for, live probes. Each step
 * feeds the next: the Wi-Fi step yields the network name, the name selects the remembered record,
 * and the record supplies the COM port and host that are checked after it. An interruption between
 * steps discards the whole result. The finished list can then be turned into text lines or reduced
 * to a single verdict.
 */
#include "ops/ComputerCheck.h"

#include "host/AddressCheck.h"
#include "host/Defaults.h"
#include "host/NetworkRecord.h"
#include "host/OperationLock.h"
#include "host/SystemSources.h"
#include "link/ControllerSession.h"
#include "link/StopFlag.h"
#include "ops/ComputerCheckHere.h"
#include "ops/ControllerSearch.h"

#include <algorithm>

namespace {

// With --network the record to use is named: a Wi-Fi check that fails does
// not keep the utility from it, so it passes and says why.
DoctorChecks NotNeededWithNetwork(DoctorChecks checks)
{
    for (DoctorCheck &check : checks) {
        // A failed check keeps its id and finding but loses its remedy and counts as passed, so it
        // no longer turns AllPassed false.
        if (!check.ok)
            check = Passed(check.id, check.found + QStringLiteral("; not needed: network given on "
                                                                  "the command line"));
    }
    return checks;
}

// One presence probe of the remembered address, as Test Wi-Fi makes it: TCP,
// and UDP too for an Arvik-60. Under the operation lock, like every exchange.
DoctorChecks ProbeChecks(const ComputerCheckSetup &setup, const NetworkRecord &record,
                         const StopFlag &stop)
{
    const QString host = record.host;
    const QString port = QString::number(record.port);
    const QString where = QStringLiteral("%1, port %2").arg(host, port);
    // The name goes into the check's id and, in capitals, into its text; the flag picks UDP. An
    // Arvik-60 record thus gives network.probe.tcp and network.probe.udp, any other record only
    // the first.
    QList<std::pair<QString, bool>> probes{{QStringLiteral("tcp"), false}};
    if (record.arvik60)
        probes.append({QStringLiteral("udp"), true});
    DoctorChecks checks;
    OperationLock lock(setup.iniPath);
    // Only Busy stops the probing; any other outcome goes on. The lock is a local, so it spans
    // both probes. When busy, each planned probe still gets its own failed entry, so none goes
    // missing from the list.
    if (lock.tryTake() == OperationLock::Outcome::Busy) {
        for (const auto &probe : probes)
            checks << Failed(QStringLiteral("network.probe.") + probe.first,
                             QStringLiteral("not probed: another program is talking to the "
                                            "controller"),
                             QStringLiteral("run it again when that program has finished"));
        return checks;
    }
    ControllerSession session(&stop);
    session.setAddress(host, port);
    for (const auto &[name, udp] : probes) {
        const QString id = QStringLiteral("network.probe.") + name;
        const QString over = name.toUpper();
        if (WiFiAnswers(session, udp ? 1 : 0))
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

// The remembered record of the network, when the settings file can be read
// (one that cannot be written still tells what the program would use).
std::optional<NetworkRecord> RecordToCheck(const ComputerCheckSetup &setup, const QString &network)
{
    // SettingsFileUnreadable returns a text that is empty when the file can be read, so any text
    // ends the lookup before the store is made.
    if (network.isEmpty() || !SettingsFileUnreadable(setup.iniPath).isEmpty())
        return std::nullopt;
    return LoadNetworkRecord(*MakeSystemProfileStore(setup.iniPath), network);
}

DoctorChecks AddressChecks(const ComputerCheckSetup &setup, const QString &network,
                           const NetworkRecord &record, const QString &wifiInterface,
                           const QString &lastWifiCheck, const StopFlag &stop)
{
    DoctorChecks checks;
    // Without a network both ids are still listed, as passes: having nothing to check is not a
    // failure.
    if (network.isEmpty()) {
        // Refers to the last Wi-Fi check printed, the one that says why.
        const QString none = QStringLiteral("no network known, so no remembered controller "
                                            "address (see %1)")
                                 .arg(lastWifiCheck);
        checks << Passed(QStringLiteral("network.address"), none);
        checks << Passed(QStringLiteral("network.route"), none);
        return checks;
    }
    checks << CheckAddress(record.host, QString::number(record.port));
    checks << CheckRouteHere(record.host, wifiInterface);
    // The indexes depend on the order of the two lines above: 0 is the address, 1 the route. A
    // probe is made only when both passed, since otherwise it could tell nothing new.
    if (setup.probe && checks.at(0).ok && checks.at(1).ok)
        checks << ProbeChecks(setup, record, stop);
    return checks;
}

} // namespace

// An empty return means interrupted, never that a check failed; failures are entries in the
// result. The question is asked after every step, the last one included.
std::optional<ComputerCheckResult> CheckThisComputer(const ComputerCheckSetup &setup,
                                                     const StopFlag &stop,
                                                     const std::function<bool()> &interrupted)
{
    ComputerCheckResult result;
    DoctorChecks &checks = result.checks;
    const WifiFindings wifi = CheckWifiHere();
    checks << (setup.network.isEmpty() ? wifi.checks : NotNeededWithNetwork(wifi.checks));
    if (interrupted())
        return std::nullopt;

    checks << CheckSettingsHere(setup.iniPath);
    // A network named in the setup wins over the one found by Wi-Fi. Both may be empty, and then
    // no record is loaded.
    result.network = setup.network.isEmpty() ? wifi.ssid : setup.network;
    result.record = RecordToCheck(setup, result.network);
    // Without a readable record, the defaults are what the program would use.
    NetworkRecord record;
    // Only the host is filled in; the other fields keep their initial values. result.record stays
    // empty, so the caller can still tell defaults from a remembered record.
    record.host = DefaultHost();
    if (result.record)
        record = *result.record;
    if (interrupted())
        return std::nullopt;

    checks << CheckSerialHere(setup, record.comPort);
    if (interrupted())
        return std::nullopt;

    // last() needs at least one Wi-Fi check in the list; its id is what the "see" text points to.
    checks << AddressChecks(setup, result.network, record, wifi.interface, wifi.checks.last().id,
                            stop);
    if (interrupted())
        return std::nullopt;
    return result;
}

QStringList ChecksAsLines(const DoctorChecks &checks, bool unicode)
{
    const QString pass = unicode ? QStringLiteral("\u2713") : QStringLiteral("[ok]");
    // The trailing blank makes this mark as wide as "[ok]", so the ids line up: "[ok]
    // network.address" above "[X]  network.route".
    const QString fail = unicode ? QStringLiteral("\u2717") : QStringLiteral("[X] ");
    const QString arrow = unicode ? QStringLiteral("\u2192") : QStringLiteral("->");
    QStringList lines;
    for (const DoctorCheck &check : checks) {
        lines << (check.ok ? pass : fail) + QLatin1Char(' ') + check.id + QStringLiteral(": ") +
                     check.found;
        if (!check.ok)
            lines << QStringLiteral("    ") + arrow + QLatin1Char(' ') + check.remedy;
    }
    return lines;
}

// An empty list counts as passed.
bool AllPassed(const DoctorChecks &checks)
{
    return std::all_of(checks.cbegin(), checks.cend(),
                       [](const DoctorCheck &check) { return check.ok; });
}
