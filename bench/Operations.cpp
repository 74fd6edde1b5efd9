#include "Operations.h"

#include "BenchWindows.h"
#include "SimProcess.h"

#include "host/NetworkNameLinux.h"
#include "link/DelayMs.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// Port numbers end in two digits. The ports folder maps these to the simulators,
// ahead of any device of the machine with the same number.
constexpr int FirstCom = 90;

// Nothing but a pause with the windows idle: what the measuring itself costs.
void pauseOnly(OperationWorld &)
{
    DelayMs(2000);
}
void testCom(OperationWorld &w)
{
    w.windows.settings()->bTestCOMClick();
}
void testWiFi(OperationWorld &w)
{
    w.windows.settings()->bTestWiFiClick();
}
void testAll(OperationWorld &w)
{
    w.windows.settings()->bTestCOMsClick();
}
void pressSwitch(OperationWorld &w)
{
    w.windows.main()->bSwitchClick();
}
void resetWiFi(OperationWorld &w)
{
    w.windows.main()->MMFileResetClick();
}

// Showing the main window queues the start-up check; run it now.
void showMainWindow(OperationWorld &w)
{
    w.windows.main()->show();
    QCoreApplication::sendPostedEvents(w.windows.main(), QEvent::MetaCall);
}
bool startupCheckDone(OperationWorld &w)
{
    return !w.windows.main()->LogLines().isEmpty() && !w.windows.state.OperationRunning;
}

const QStringList Serial = {QStringLiteral("--interface"), QStringLiteral("serial")};
const QStringList WiFiTcp = {QStringLiteral("--interface"), QStringLiteral("wifi"),
                             QStringLiteral("--protocol"), QStringLiteral("tcp")};
const QStringList WiFiUdp = {QStringLiteral("--interface"), QStringLiteral("wifi"),
                             QStringLiteral("--protocol"), QStringLiteral("udp")};
const QStringList Flood = {QStringLiteral("--stream")};

const QString Com = QStringLiteral("ComPort={COM}");
const QString Host = QStringLiteral("HostStr=127.0.0.1");
const QString Port = QStringLiteral("Port={PORT}");
const QString OnSerial = QStringLiteral("Active=Serial");
const QString OnWiFi = QStringLiteral("Active=WiFi");
const QString Autoscan = QStringLiteral("Autoscan=1");
const QString Arvik = QStringLiteral("Arvik-60=1");
const QString ProtocolUdp = QStringLiteral("Protocol=1");
const QString ProtocolTcp = QStringLiteral("Protocol=0");

const QString SerialFound = QStringLiteral("Zorvex active on COM{COM}");
const QString TcpFound = QStringLiteral("Zorvex active on Wi-Fi (TCP)");
const QString UdpFound = QStringLiteral("Zorvex active on Wi-Fi (UDP)");
const QString ResetDone = QStringLiteral("Zorvex Wi-Fi controller reset.");

} // namespace

QList<Operation> Operations()
{
    QList<Operation> list;
    const auto add = [&list](const QString &name, const QStringList &keys,
                             const QStringList &simArgs, void (*act)(OperationWorld &),
                             const QString &expected) -> Operation & {
        Operation op;
        op.name = name;
        op.iniKeys = keys;
        op.simArgs = simArgs;
        op.act = act;
        op.expectedLine = expected;
        list << op;
        return list.last();
    };

    add("Baseline: a 2000 ms pause, windows idle", {Com, OnSerial}, Serial, pauseOnly, {});
    add("Start-up check, serial found", {Com, OnSerial, Autoscan}, Serial, showMainWindow,
        SerialFound)
        .done = startupCheckDone;
    add("Start-up check, Wi-Fi over TCP found", {Host, Port, OnWiFi, Autoscan}, WiFiTcp,
        showMainWindow, TcpFound)
        .done = startupCheckDone;
    add("Start-up check, remembered serial link silent", {Com, OnSerial, Autoscan}, WiFiTcp,
        showMainWindow, QStringLiteral("...but it does not appear to be active."))
        .done = startupCheckDone;

    add("Test COMx, found", {Com, OnSerial}, Serial, testCom, SerialFound);
    add("Test COMx, not found (silent port)", {Com, OnSerial}, WiFiTcp, testCom,
        QStringLiteral("Device not found"));
    add("Test Wi-Fi over TCP", {Host, Port, OnSerial}, WiFiTcp, testWiFi, TcpFound);
    add("Test Wi-Fi over UDP", {Host, Port, OnSerial, Arvik, ProtocolUdp}, WiFiUdp, testWiFi,
        UdpFound);
    for (int ports : {1, 4, 8})
        add(QStringLiteral("Test All, %1 port(s), controller on the last").arg(ports),
            {Host, Port, Com}, Serial, testAll, SerialFound)
            .silentPortsBefore = ports - 1;

    add("Switch, serial to Wi-Fi", {Com, Host, Port, OnSerial}, Serial, pressSwitch,
        QStringLiteral("Wi-Fi interface active"))
        .answers = {true};
    add("Switch, Wi-Fi to serial", {Com, Host, Port, OnWiFi}, WiFiTcp, pressSwitch, SerialFound)
        .answers = {true};
    Operation &swap = add("Protocol swap, TCP to UDP", {Host, Port, OnWiFi, Arvik, ProtocolTcp},
                          WiFiTcp, pressSwitch, QStringLiteral("Wi-Fi interface active: UDP"));
    swap.answers = {true};
    swap.prepare = [](OperationWorld &w) {
        // The user clicks UDP/IP, then Switch: the selector lost the focus.
        w.windows.main()->SetProtocolIndex(1);
        w.windows.state.ProtocolTouched = true;
    };

    add("Reset Wi-Fi over serial", {Com, OnSerial}, Serial, resetWiFi, ResetDone).answers = {true};
    add("Reset Wi-Fi over TCP", {Host, Port, OnWiFi}, WiFiTcp, resetWiFi, ResetDone).answers = {
        true};
    add("Reset Wi-Fi over UDP", {Host, Port, OnWiFi, Arvik, ProtocolUdp}, WiFiUdp, resetWiFi,
        ResetDone)
        .answers = {true};

    add("Test COMx, controller floods the line", {Com, OnSerial}, Serial + Flood, testCom, {});
    add("Test Wi-Fi over TCP, controller floods", {Host, Port, OnSerial}, WiFiTcp + Flood, testWiFi,
        {});
    add("Test Wi-Fi over UDP, controller floods", {Host, Port, OnSerial, Arvik, ProtocolUdp},
        WiFiUdp + Flood, testWiFi, {});
    return list;
}

bool RunOperation(const Operation &operation, const Programs &programs, Sample &sample,
                  QString &error)
{
    QTemporaryDir logs;
    const quint16 port = FreeLocalPort();
    if (!logs.isValid() || port == 0) {
        error = QStringLiteral("no scratch folder or no free port");
        return false;
    }
    const int com = FirstCom + operation.silentPortsBefore;
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("{PORT}"), QString::number(port))
            .replace(QStringLiteral("{COM}"), QString::number(com));
    };

    NetworkManagerName name(QDBusConnection::systemBus());
    auto windows = std::make_unique<BenchWindows>();
    const QString ports = windows->portsDir();

    // Silent devices first: a simulator whose serial link is not its active one
    // hears every command and answers none.
    std::vector<std::unique_ptr<SimProcess>> sims;
    const auto startSim = [&](const QStringList &arguments) {
        sims.push_back(std::make_unique<SimProcess>());
        const QString log = logs.filePath(QStringLiteral("sim%1.log").arg(sims.size()));
        return sims.back()->start(programs.sim, arguments, log, error);
    };
    for (int i = 0; i < operation.silentPortsBefore; ++i) {
        if (!startSim({QStringLiteral("--ports"), ports, QStringLiteral("--com"),
                       QString::number(FirstCom + i), QStringLiteral("--tcp"), QStringLiteral("0"),
                       QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--interface"),
                       QStringLiteral("wifi")}))
            return false;
    }
    if (!startSim(QStringList{QStringLiteral("--ports"), ports, QStringLiteral("--com"),
                              QString::number(com), QStringLiteral("--tcp"), QString::number(port),
                              QStringLiteral("--udp"), QString::number(port)} +
                  operation.simArgs))
        return false;

    QString ini = QStringLiteral("[Dome AP]\r\n");
    for (const QString &key : operation.iniKeys)
        ini += fill(key) + QStringLiteral("\r\n");
    windows->writeIni(ini.toUtf8());
    windows->prompts.answers = operation.answers;
    windows->create(&name);

    OperationWorld world{*windows, com};
    if (operation.prepare)
        operation.prepare(world);
    sample = Measure([&] { operation.act(world); },
                     [&] { return !operation.done || operation.done(world); });
    sample.expected = operation.expectedLine.isEmpty() ||
                      windows->main()->LogLines().contains(fill(operation.expectedLine));
    if (!sample.expected) {
        error = windows->main()->LogLines().join(QLatin1Char('|'));
        if (qEnvironmentVariableIsSet("ZORVEX_BENCH_KEEP_LOGS")) {
            logs.setAutoRemove(false);
            error += QStringLiteral(" (simulator lines in ") + logs.path() + QLatin1Char(')');
        }
    }

    windows->destroy();
    windows.reset();
    sims.clear();
    return true;
}
