/*
 * Defines the measured operations and runs one of them. The four add functions fill a list whose
 * entries pair settings keys and simulator arguments with an action and the log line it should
 * leave. RunOperation turns one entry into a world: it starts the simulators, writes the settings
 * file, makes the windows, then passes the entry's act and done to Measure and looks for the
 * expected line in the log. {PORT} and {COM} stay as placeholders in the list because the port is
 * picked anew for each run.
 */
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
#include <utility>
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
    // Only queued calls to this window are delivered here, so the check begins inside the measured
    // act instead of at a later pass of the event loop.
    QCoreApplication::sendPostedEvents(w.windows.main(), QEvent::MetaCall);
}
bool startupCheckDone(OperationWorld &w)
{
    // Both halves are needed: before the check has begun no operation is running either, and only
    // a line in the log tells that state from a finished check.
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

// The list in the making: add appends one operation and returns it for the rest.
class OperationList
{
public:
    // The reference points into m_list and holds only until the next add, which may move the
    // entries. Callers set the remaining fields before adding another operation.
    Operation &add(const QString &name, const QStringList &keys, const QStringList &simArgs,
                   void (*act)(OperationWorld &), const QString &expected)
    {
        Operation op;
        op.name = name;
        op.iniKeys = keys;
        op.simArgs = simArgs;
        op.act = act;
        op.expectedLine = expected;
        m_list << op;
        return m_list.last();
    }
    QList<Operation> list() const { return m_list; }

private:
    QList<Operation> m_list;
};

void addStartupChecks(OperationList &l)
{
    // The report finds this row by the word Baseline at the start of its name and takes its
    // processor share off the others. With no expected line, the run counts as expected whatever
    // the log holds.
    l.add("Baseline: a 2000 ms pause, windows idle", {Com, OnSerial}, Serial, pauseOnly, {});
    l.add("Start-up check, serial found", {Com, OnSerial, Autoscan}, Serial, showMainWindow,
          SerialFound)
        .done = startupCheckDone;
    l.add("Start-up check, Wi-Fi over TCP found", {Host, Port, OnWiFi, Autoscan}, WiFiTcp,
          showMainWindow, TcpFound)
        .done = startupCheckDone;
    // The simulator's active interface is Wi-Fi here, so the port the settings remember exists but
    // stays silent.
    l.add("Start-up check, remembered serial link silent", {Com, OnSerial, Autoscan}, WiFiTcp,
          showMainWindow, QStringLiteral("...but it does not appear to be active."))
        .done = startupCheckDone;
}

void addLinkTests(OperationList &l)
{
    l.add("Test COMx, found", {Com, OnSerial}, Serial, testCom, SerialFound);
    l.add("Test COMx, not found (silent port)", {Com, OnSerial}, WiFiTcp, testCom,
          QStringLiteral("Device not found"));
    l.add("Test Wi-Fi over TCP", {Host, Port, OnSerial}, WiFiTcp, testWiFi, TcpFound);
    l.add("Test Wi-Fi over UDP", {Host, Port, OnSerial, Arvik, ProtocolUdp}, WiFiUdp, testWiFi,
          UdpFound);
    // With 1, 4 and 8 ports, silentPortsBefore is 0, 3 and 7, which puts the controller on COM 90,
    // 93 and 97.
    for (int ports : {1, 4, 8})
        l.add(QStringLiteral("Test All, %1 port(s), controller on the last").arg(ports),
              {Host, Port, Com}, Serial, testAll, SerialFound)
            .silentPortsBefore = ports - 1;
}

void addSwitches(OperationList &l)
{
    // One yes is listed, so a second question in the same run would be answered no.
    l.add("Switch, serial to Wi-Fi", {Com, Host, Port, OnSerial}, Serial, pressSwitch,
          QStringLiteral("Wi-Fi interface active"))
        .answers = {true};
    l.add("Switch, Wi-Fi to serial", {Com, Host, Port, OnWiFi}, WiFiTcp, pressSwitch, SerialFound)
        .answers = {true};
    Operation &swap = l.add("Protocol swap, TCP to UDP", {Host, Port, OnWiFi, Arvik, ProtocolTcp},
                            WiFiTcp, pressSwitch, QStringLiteral("Wi-Fi interface active: UDP"));
    swap.answers = {true};
    swap.prepare = [](OperationWorld &w) {
        // The user clicks UDP/IP, then Switch: the selector lost the focus.
        w.windows.main()->SetProtocolIndex(1);
        w.windows.state.ProtocolTouched = true;
    };
}

void addResetsAndFloods(OperationList &l)
{
    l.add("Reset Wi-Fi over serial", {Com, OnSerial}, Serial, resetWiFi, ResetDone).answers = {
        true};
    l.add("Reset Wi-Fi over TCP", {Host, Port, OnWiFi}, WiFiTcp, resetWiFi, ResetDone).answers = {
        true};
    l.add("Reset Wi-Fi over UDP", {Host, Port, OnWiFi, Arvik, ProtocolUdp}, WiFiUdp, resetWiFi,
          ResetDone)
        .answers = {true};

    // The floods have no expected line: what the log says is not checked, only the cost is
    // measured.
    l.add("Test COMx, controller floods the line", {Com, OnSerial}, Serial + Flood, testCom, {});
    l.add("Test Wi-Fi over TCP, controller floods", {Host, Port, OnSerial}, WiFiTcp + Flood,
          testWiFi, {});
    l.add("Test Wi-Fi over UDP, controller floods", {Host, Port, OnSerial, Arvik, ProtocolUdp},
          WiFiUdp + Flood, testWiFi, {});
}

} // namespace

QList<Operation> Operations()
{
    OperationList list;
    addStartupChecks(list);
    addLinkTests(list);
    addSwitches(list);
    addResetsAndFloods(list);
    return list.list();
}

namespace {

// The simulators of one run, each writing its lines to a file in logs.
class Simulators
{
public:
    Simulators(QString program, const QTemporaryDir &logs)
        : m_program(std::move(program)), m_logs(logs)
    {
    }
    bool start(const QStringList &arguments, QString &error)
    {
        // The process is stored before it starts, so the size already counts it and the first log
        // is sim1.log. One that fails to start stays in the list with the rest.
        m_sims.push_back(std::make_unique<SimProcess>());
        const QString log = m_logs.filePath(QStringLiteral("sim%1.log").arg(m_sims.size()));
        return m_sims.back()->start(m_program, arguments, log, error);
    }

private:
    QString m_program;
    const QTemporaryDir &m_logs;
    std::vector<std::unique_ptr<SimProcess>> m_sims;
};

// Silent devices first: a simulator whose serial link is not its active one
// hears every command and answers none. Then the controller, on COM com and port.
bool StartSimulators(Simulators &sims, const Operation &operation, const QString &ports, int com,
                     quint16 port, QString &error)
{
    for (int i = 0; i < operation.silentPortsBefore; ++i) {
        if (!sims.start({QStringLiteral("--ports"), ports, QStringLiteral("--com"),
                         QString::number(FirstCom + i), QStringLiteral("--tcp"),
                         QStringLiteral("0"), QStringLiteral("--udp"), QStringLiteral("0"),
                         QStringLiteral("--interface"), QStringLiteral("wifi")},
                        error))
            return false;
    }
    return sims.start(QStringList{QStringLiteral("--ports"), ports, QStringLiteral("--com"),
                                  QString::number(com), QStringLiteral("--tcp"),
                                  QString::number(port), QStringLiteral("--udp"),
                                  QString::number(port)} +
                          operation.simArgs,
                      error);
}

// The network's section of the settings file, with {PORT} and {COM} filled in.
QByteArray SettingsText(const Operation &operation, const std::function<QString(QString)> &fill)
{
    QString ini = QStringLiteral("[Dome AP]\r\n");
    for (const QString &key : operation.iniKeys)
        ini += fill(key) + QStringLiteral("\r\n");
    return ini.toUtf8();
}

} // namespace

bool RunOperation(const Operation &operation, const Programs &programs, Sample &sample,
                  QString &error)
{
    // Declaration order matters: locals are destroyed in reverse, so on an early return too the
    // windows go first, then the simulators, and the log folder last.
    QTemporaryDir logs;
    const quint16 port = FreeLocalPort();
    if (!logs.isValid() || port == 0) {
        error = QStringLiteral("no scratch folder or no free port");
        return false;
    }
    const int com = FirstCom + operation.silentPortsBefore;
    // The text comes by value because replace changes it in place. With three silent ports before
    // the controller, ComPort={COM} becomes ComPort=93.
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("{PORT}"), QString::number(port))
            .replace(QStringLiteral("{COM}"), QString::number(com));
    };

    NetworkManagerName name(QDBusConnection::systemBus());
    Simulators sims(programs.sim, logs);
    auto windows = std::make_unique<BenchWindows>();
    // portsDir makes the folder, so it exists before the first simulator is told to use it. The
    // simulators and the settings file come before create, so both are there when the windows are
    // made.
    if (!StartSimulators(sims, operation, windows->portsDir(), com, port, error))
        return false;
    windows->writeIni(SettingsText(operation, fill));
    windows->prompts.answers = operation.answers;
    windows->create(&name);

    OperationWorld world{*windows, com};
    // Runs outside Measure, so its time is not counted.
    if (operation.prepare)
        operation.prepare(world);
    // Without a done function the operation counts as finished as soon as act returns, and Measure
    // does not enter its event loop.
    sample = Measure([&] { operation.act(world); },
                     [&] { return !operation.done || operation.done(world); });
    // The log must hold the filled-in text as a whole line; part of a longer line does not match.
    sample.expected = operation.expectedLine.isEmpty() ||
                      windows->main()->LogLines().contains(fill(operation.expectedLine));
    if (!sample.expected) {
        // An unexpected ending still returns true, since the run was measured. The error text then
        // carries the log, its lines joined by bars, and sample.expected tells this case from a
        // good run.
        error = windows->main()->LogLines().join(QLatin1Char('|'));
        // Being set is enough, even to an empty value. Turning auto-remove off leaves the
        // simulators' files on disk after logs is destroyed.
        if (qEnvironmentVariableIsSet("ZORVEX_BENCH_KEEP_LOGS")) {
            logs.setAutoRemove(false);
            error += QStringLiteral(" (simulator lines in ") + logs.path() + QLatin1Char(')');
        }
    }
    windows.reset(); // the windows end before the simulators they talk to
    return true;
}
