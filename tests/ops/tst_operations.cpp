/*
 * Table-driven tests of the start-up check, link tests, interface switch, protocol swap and Wi-Fi
 * reset, run against a scripted controller that records what it is sent. Each data function builds
 * OperationRow values; the shared runRow puts one into a fresh context, runs the operation and
 * compares outcome, log, exchanges and state. It then hands the row to checkWithoutScreen, which
 * repeats the operation with no screen and compares it with the first run. Many rows are made by
 * changing the one before, so their order matters and an edit can reach the rows below it.
 */
#include "RecordingContext.h"

#include "ops/ControllerSearch.h"
#include "ops/InterfaceSwitch.h"
#include "ops/OperationGuard.h"
#include "ops/ProtocolSwap.h"
#include "ops/StartupCheck.h"
#include "ops/WifiReset.h"

#include <QTest>

#include <functional>
#include <optional>

using Link = ScriptedController::Link;

// One operation run on the recording context: the state before, the operation, and
// everything it must have reported, asked, sent and changed.
struct OperationRow
{
    // Before.
    std::function<OperationOutcome(OperationContext &)> run;
    // row() replaces this default and sets activeAfter to the same value, so a row names
    // activeAfter just where the operation changes the interface.
    TActiveInterface active = aiSerial;
    bool touched = false;
    bool running = false; // another operation is still running
    bool closing = false; // the program is ending
    QString ssid = QStringLiteral("Dome AP");
    QString port = QStringLiteral("COM5");
    // The ports Test All goes through, in this order; the other serial operations use the single
    // port above.
    QStringList ports;
    bool autoscan = false;
    bool arvik60 = false;
    // The selected protocol: 0 is TCP, 1 is UDP, -1 is nothing selected. For a protocol swap it is
    // the protocol wanted, not the one in use.
    int index = -1;
    bool enabled = true;
    // The link on which the scripted controller answers. A successful switch moves it, for example
    // from Serial to Tcp, which is why whereAfter is compared too.
    Link where = Link::Nowhere;
    // Port numbers at which the controller answers while it is on serial. With {4, 7}, COM4 and
    // COM7 answer and COM6 does not; with the default {5}, a probe of port 0 finds nothing.
    QList<int> comPorts = {5};
    // Commands left unanswered although the link works, so that a row can let the probe succeed
    // and the command after it fail.
    QSet<QString> silent;
    // Replies to the operation's yes/no questions. Some rows supply a reply but list no question,
    // which shows that the operation ended before asking.
    QList<bool> answers;

    // After. Every row names how the operation ended.
    std::optional<OperationOutcome> outcome;
    QStringList log;
    // The default is the text a context starts with, so it stands for a status the operation left
    // alone; an empty string means the operation blanked it.
    QString status = QStringLiteral("Active Port");
    TActiveInterface activeAfter = aiSerial;
    // What was sent, in order: the link, the port number if it is serial, then the command or
    // probe. "Serial 5 probe" is a probe of COM5.
    QStringList exchanges;
    QStringList questions;
    QStringList busy;
    QStringList view;
    QStringList messages;
    // From here to whereAfter an empty optional means unchanged, and runRow falls back on the
    // value before the operation. tipAfter is the exception: if it is empty, the tip is not
    // compared.
    std::optional<int> indexAfter;
    std::optional<bool> enabledAfter;
    std::optional<QString> portAfter;
    std::optional<QString> tipAfter;
    std::optional<bool> touchedAfter;
    std::optional<Link> whereAfter;
    // What the user is shown of the one-operation rule; by default an operation
    // runs ("started", "ended"), or is refused while another one runs.
    std::optional<QStringList> feedback;
};
// Lets addColumn and QFETCH carry a whole row as one column of test data. It needs the complete
// struct, so it stands after it.
Q_DECLARE_METATYPE(OperationRow)

// The outcome's name in a failure message.
char *toString(OperationOutcome outcome)
{
    // Indexed by the enumerator's value: the names must stand in the enum's order, and a new
    // outcome needs its name at the matching place.
    static const char *const names[] = {
        "OnSerial", "OnWiFi",    "OnTcp",      "OnUdp",    "Done",    "NotFound", "NotChecked",
        "NoRecord", "NoNetwork", "NoProtocol", "Declined", "Refused", "Stopped"};
    // Qt Test frees the returned text with delete[], so it must be a copy from qstrdup and not the
    // literal itself.
    return qstrdup(names[int(outcome)]);
}

// The operations without any window, against a scripted controller: every
// branch of the start-up check, the link tests, the switch, the protocol swap
// and the reset. No row waits: the pauses are recorded, not slept.
class TestOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs each _data slot with the slot of the same name without the suffix and calls it
    // first to fill the table, so the two names have to change together.
    void startup_data();
    void linkTests_data();
    void switching_data();
    void swap_data();
    void reset_data();
    void startup() { runRow(); }
    void linkTests() { runRow(); }
    void switching() { runRow(); }
    void swap() { runRow(); }
    void reset() { runRow(); }

private:
    // Kept out of the slots section because Qt Test would run a private slot as a test of its own,
    // here one without data.
    static void runRow();
};

namespace {

// The network and port named in these fragments are the defaults of OperationRow, Dome AP and
// COM5, so changing a default means changing them as well. Each "" is a blank log line and counts
// in the comparison.
const QStringList connected = {"Connected to Dome AP", ""};
const QStringList wasWifi = {"Zorvex was previously connected to the ", "WiFi interface", ""};
const QStringList wasSerial = {"Zorvex was previously connected to the", "Serial interface on COM5",
                               ""};
const QStringList notActive = {"...but it does not appear to be active.", "Check Settings"};
const QStringList testingWifi = {"Testing Wi-Fi interface", ""};
const QStringList resetDone = {"Zorvex Wi-Fi controller reset.", "Click on \"Test All\" button",
                               ""};
const QStringList resetFailed = {"Reset operation failed!", "Click on \"Test All\" button", ""};
const QString serialStatus = QStringLiteral("Serial interface active: COM5");
const QString tcpStatus = QStringLiteral("Wi-Fi interface active: TCP");
const QString udpStatus = QStringLiteral("Wi-Fi interface active: UDP");
// For operations that turn busy without pausing, such as the protocol swap and the reset.
const QStringList busyOnly = {"Disable", "Enable"};

// Starts a row from the defaults, with the same interface before and after. The outcome stays
// empty, and runRow fails a row that does not fill it in.
OperationRow row(const std::function<OperationOutcome(OperationContext &)> &run,
                 TActiveInterface active)
{
    OperationRow r;
    r.run = run;
    r.active = active;
    r.activeAfter = active;
    return r;
}

// For RunProtocolSwap called directly, which reports neither a start nor an end. The empty list is
// a set value and so replaces runRow's default of "started" and "ended"; an unset optional would
// not.
OperationRow swapRow(const std::function<OperationOutcome(OperationContext &)> &run,
                     TActiveInterface active)
{
    OperationRow r = row(run, active);
    r.feedback = QStringList();
    return r;
}

// The context as the row has it before the operation.
void prepare(RecordingContext &context, const OperationRow &r)
{
    // Both runs of a row go through these assignments, so a new field describing the state before
    // has to be copied here or neither run sees it.
    context.shared.ActiveInterface = r.active;
    context.shared.ProtocolTouched = r.touched;
    context.shared.OperationRunning = r.running;
    if (r.closing)
        context.shared.Closing.raise();
    context.ssid = r.ssid;
    context.port = r.port;
    context.ports = r.ports;
    context.autoscanChecked = r.autoscan;
    context.arvik60Checked = r.arvik60;
    context.index = r.index;
    context.selectorEnabled = r.enabled;
    context.answers = r.answers;
    context.scripted.controller.where = r.where;
    context.scripted.controller.comPorts = r.comPorts;
    context.scripted.controller.silent = r.silent;
}

// Without a screen, as on a terminal, the operation does the same: the same
// outcome, exchanges, questions and values. Nothing clears its log, which ends
// with the lines the screen shows; of its busy state only the pauses remain.
void checkWithoutScreen(const OperationRow &r, const RecordingContext &shown,
                        OperationOutcome outcome)
{
    // A context of its own, because the first run may already have changed the interface, the
    // selection and the controller's link in the other one.
    RecordingContext context;
    prepare(context, r);
    context.hasScreen = false;
    QCOMPARE(r.run(context), outcome);
    // The number of extra lines at the head of this log. If the screen ends with 4 lines and this
    // log has 6, kept is 2 and the comparison starts at index 2. A negative number would mean
    // lines are missing, and fails before mid() is reached.
    const qsizetype kept = context.logLines.size() - shown.logLines.size();
    QVERIFY(kept >= 0);
    QCOMPARE(context.logLines.mid(kept), shown.logLines);
    QCOMPARE(context.scripted.exchanges, shown.scripted.exchanges);
    QCOMPARE(context.questions, shown.questions);
    QCOMPARE(context.messages, shown.messages);
    // Disable, "wait 100", Enable is reduced to "wait 100" alone, so an operation without pauses
    // must leave the list empty.
    QStringList pauses = shown.busy;
    pauses.removeIf([](const QString &entry) { return !entry.startsWith(QLatin1String("wait ")); });
    QCOMPARE(context.busy, pauses);
    // What belongs to the screen must not happen here: no view change, no refresh, the status text
    // as it started, and the selector as the row set it, even where the first run enabled or
    // disabled it.
    QCOMPARE(context.view, QStringList());
    QCOMPARE(context.refreshes, 0);
    QCOMPARE(context.status, QStringLiteral("Active Port"));
    QCOMPARE(context.selectorEnabled, r.enabled);
    QCOMPARE(int(context.shared.ActiveInterface), int(shown.shared.ActiveInterface));
    // The selected protocol and the port are values rather than display, so they must change as
    // they did with a screen: Wi-Fi found on TCP sets the index to 0 here too.
    QCOMPARE(context.index, shown.index);
    QCOMPARE(context.port, shown.port);
    QCOMPARE(context.shared.ProtocolTouched, shown.shared.ProtocolTouched);
    QCOMPARE(context.feedback.events, shown.feedback.events);
}

} // namespace

// Called once for each row. A failed check returns from this function at once, so the checks after
// it and the run without a screen are skipped for that row.
void TestOperations::runRow()
{
    QFETCH(OperationRow, r);
    RecordingContext context;
    prepare(context, r);

    const OperationOutcome outcome = r.run(context);

    // Has to come before the dereference in the next check, since reading an empty optional is
    // undefined behaviour; on failure the macro returns first.
    QVERIFY2(r.outcome.has_value(), "the row does not say how the operation ends");
    QCOMPARE(outcome, *r.outcome);
    QCOMPARE(context.logLines, r.log);
    QCOMPARE(context.status, r.status);
    QCOMPARE(int(context.shared.ActiveInterface), int(r.activeAfter));
    QCOMPARE(context.scripted.exchanges, r.exchanges);
    QCOMPARE(context.questions, r.questions);
    QCOMPARE(context.busy, r.busy);
    QCOMPARE(context.view, r.view);
    QCOMPARE(context.messages, r.messages);
    QCOMPARE(context.index, r.indexAfter.value_or(r.index));
    QCOMPARE(context.selectorEnabled, r.enabledAfter.value_or(r.enabled));
    QCOMPARE(context.port, r.portAfter.value_or(r.port));
    if (r.tipAfter)
        QCOMPARE(context.tip, *r.tipAfter);
    QCOMPARE(context.shared.ProtocolTouched, r.touchedAfter.value_or(r.touched));
    QCOMPARE(int(context.scripted.controller.where), int(r.whereAfter.value_or(r.where)));
    // Only the refused row leaves the other operation running.
    QCOMPARE(context.shared.OperationRunning, r.running);
    const QStringList feedback =
        r.running ? QStringList{"refused"} : QStringList{"started", "ended"};
    QCOMPARE(context.feedback.events, r.feedback.value_or(feedback));
    checkWithoutScreen(r, context, outcome);
}

void TestOperations::startup_data()
{
    // The column name must be the variable name in runRow's QFETCH, which looks the data up by it.
    QTest::addColumn<OperationRow>("r");
    const auto run = [](OperationContext &c) { return RunStartupCheck(c); };

    // The controller is reachable over serial and Autoscan is on, so a probe would succeed if it
    // were made. The empty exchanges show that the missing network ends the check first.
    OperationRow r = row(run, aiSerial);
    r.ssid.clear();
    r.autoscan = true;
    r.where = Link::Serial;
    r.messages = QStringList{"Connect to Zorvex Wi-Fi network"};
    r.view = QStringList{"program ended"};
    r.outcome = OperationOutcome::NoNetwork;
    QTest::newRow("no Wi-Fi network: the program ends, nothing probed") << r;

    r = row(run, aiNone);
    r.log = connected +
            QStringList{"No record of previous configuration being saved.", "Check Settings", ""};
    r.view = QStringList{"settings shown"};
    r.outcome = OperationOutcome::NoRecord;
    QTest::newRow("a network seen for the first time") << r;

    // The controller would answer on TCP, so the empty exchanges come from Autoscan being off. The
    // selector is enabled all the same, on the strength of the remembered interface.
    r = row(run, aiWiFi);
    r.enabled = false;
    r.where = Link::Tcp;
    r.log = connected + wasWifi;
    r.enabledAfter = true;
    r.outcome = OperationOutcome::NotChecked;
    QTest::newRow("remembered Wi-Fi, Autoscan off: nothing probed") << r;

    // Builds on the row above and keeps its disabled selector and TCP link. The probe that answers
    // also selects TCP, from index -1 to 0, and sets the tip.
    r.autoscan = true;
    r.log = connected + wasWifi + QStringList{"Zorvex active on Wi-Fi (TCP)", ""};
    r.status = tcpStatus;
    r.exchanges = QStringList{"TCP probe"};
    r.indexAfter = 0;
    r.tipAfter = QStringLiteral("TCP (ASCOM)");
    r.outcome = OperationOutcome::OnTcp;
    QTest::newRow("remembered Wi-Fi, found on TCP") << r;

    r = row(run, aiWiFi);
    r.autoscan = true;
    r.arvik60 = true;
    r.where = Link::Udp;
    r.log = connected + wasWifi + QStringList{"Zorvex active on Wi-Fi (UDP)", ""};
    r.status = udpStatus;
    r.exchanges = QStringList{"TCP probe", "UDP probe"};
    r.indexAfter = 1;
    r.tipAfter = QStringLiteral("UDP (Orbalin)");
    r.outcome = OperationOutcome::OnUdp;
    QTest::newRow("remembered Wi-Fi, Arvik-60, found on UDP") << r;

    // The index and tip must be reset, or the UDP values of the row above would still be demanded.
    // The remembered interface stays aiWiFi although nothing was found.
    r.arvik60 = false;
    r.log = connected + wasWifi + notActive;
    r.status = QString();
    r.exchanges = QStringList{"TCP probe"}; // UDP is not tried
    r.indexAfter.reset();
    r.tipAfter.reset();
    r.view = QStringList{"settings shown"};
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("remembered Wi-Fi, controller on UDP, Arvik-60 off") << r;

    // Remembering serial disables the selector without a probe, the opposite of the remembered
    // Wi-Fi rows.
    r = row(run, aiSerial);
    r.where = Link::Serial;
    r.log = connected + wasSerial;
    r.enabledAfter = false;
    r.outcome = OperationOutcome::NotChecked;
    QTest::newRow("remembered serial, Autoscan off") << r;

    r.autoscan = true;
    r.log = connected + wasSerial + QStringList{"Zorvex active on COM5", ""};
    r.status = serialStatus;
    r.exchanges = QStringList{"Serial 5 probe"};
    r.outcome = OperationOutcome::OnSerial;
    QTest::newRow("remembered serial, found") << r;

    // The exchanges stay those of the row above: one probe of COM5 and no attempt on TCP, where
    // the controller is. The selector is enabled again, while aiSerial is kept as the interface.
    r.where = Link::Tcp;
    r.log = connected + wasSerial + notActive;
    r.status = QString();
    r.enabledAfter = true;
    r.view = QStringList{"focus Settings", "settings shown"};
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("remembered serial, not found") << r;

    // The refusal comes before the first log line, though the controller is there to be found.
    // runRow also checks that the flag of the other operation is still set afterwards.
    r = row(run, aiSerial);
    r.running = true;
    r.autoscan = true;
    r.where = Link::Serial;
    r.outcome = OperationOutcome::Refused;
    QTest::newRow("refused while another operation runs") << r;
}

void TestOperations::linkTests_data()
{
    QTest::addColumn<OperationRow>("r");
    const auto testCom = [](OperationContext &c) { return RunTestCom(c); };
    const auto testWiFi = [](OperationContext &c) { return RunTestWiFi(c); };
    const auto testAll = [](OperationContext &c) { return RunTestAll(c); };

    // Exchanges and pauses are recorded in separate lists, so a row fixes the order within each
    // list but not between them. Success over serial makes it the active interface and disables
    // the selector.
    OperationRow r = row(testCom, aiNone);
    r.where = Link::Serial;
    r.log = QStringList{"Testing COM5", "", "Zorvex active on COM5", ""};
    r.status = serialStatus;
    r.activeAfter = aiSerial;
    r.enabledAfter = false;
    r.exchanges = QStringList{"Serial 5 ### 3", "Serial 5 probe"};
    r.busy = QStringList{"Disable", "wait 100", "Enable"};
    r.outcome = OperationOutcome::OnSerial;
    QTest::newRow("Test COMx: found") << r;

    // One miss leads to a second probe before the test gives up. Failure then clears the interface
    // from aiSerial to aiNone, unlike the start-up check, which keeps the remembered one.
    r = row(testCom, aiSerial);
    r.enabled = false;
    r.where = Link::Tcp;
    r.log = QStringList{"Testing COM5", "", "Device not found", ""};
    r.status = QString();
    r.activeAfter = aiNone;
    r.enabledAfter = true;
    r.exchanges = QStringList{"Serial 5 ### 3", "Serial 5 probe", "Serial 5 probe"};
    r.busy = QStringList{"Disable", "wait 100", "Enable"};
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("Test COMx: not found after two probes") << r;

    // "Not selected" gives port number 0. The controller is on serial, but at port 5, so both
    // probes go unanswered; interface, status and busy state are inherited from the row above.
    r.port = QStringLiteral("Not selected");
    r.where = Link::Serial;
    r.log = QStringList{"Testing COM0", "", "Device not found", ""};
    r.exchanges = QStringList{"Serial 0 ### 3", "Serial 0 probe", "Serial 0 probe"};
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("Test COMx: Not selected probes port 0") << r;

    r = row(testWiFi, aiNone);
    r.where = Link::Tcp;
    r.log = testingWifi + QStringList{"Zorvex active on Wi-Fi (TCP)", ""};
    r.status = tcpStatus;
    r.activeAfter = aiWiFi;
    r.indexAfter = 0;
    r.exchanges = QStringList{"TCP ### 5", "TCP probe"};
    r.busy = QStringList{"Disable", "wait 500", "Enable"};
    r.outcome = OperationOutcome::OnTcp;
    QTest::newRow("Test Wi-Fi: found on TCP") << r;

    // Without Arvik-60 the second attempt is TCP again, so a controller on UDP is not found. The
    // interface drops from aiWiFi to aiNone and the selector comes out enabled.
    r = row(testWiFi, aiWiFi);
    r.enabled = false;
    r.where = Link::Udp;
    r.log =
        testingWifi + QStringList{"Wi-Fi connection not found", "Check Settings and try again", ""};
    r.status = QString();
    r.activeAfter = aiNone;
    r.enabledAfter = true;
    r.exchanges = QStringList{"TCP ### 5", "TCP probe", "TCP probe"}; // never UDP
    r.busy = QStringList{"Disable", "wait 500", "Enable"};
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("Test Wi-Fi without Arvik-60: not found") << r;

    // With Arvik-60 each protocol gets one probe, instead of TCP getting two. With nothing
    // selected the preamble and the first probe go to TCP; UDP answers next, and the index moves
    // from -1 to 1.
    r = row(testWiFi, aiSerial);
    r.arvik60 = true;
    r.enabled = false;
    r.where = Link::Udp;
    r.log = testingWifi + QStringList{"Zorvex active on Wi-Fi (UDP)", ""};
    r.status = udpStatus;
    r.activeAfter = aiWiFi;
    r.enabledAfter = true;
    r.indexAfter = 1;
    r.exchanges = QStringList{"TCP ### 10", "TCP probe", "UDP probe"};
    r.busy = QStringList{"Disable", "wait 500", "Enable"};
    r.outcome = OperationOutcome::OnUdp;
    QTest::newRow("Test Wi-Fi, Arvik-60, nothing selected: only UDP answers") << r;

    // The selected protocol goes first, so index 1 turns the order round. TCP is the one that
    // answers, and the selection is corrected from 1 to 0.
    r.index = 1;
    r.where = Link::Tcp;
    r.log = testingWifi + QStringList{"Zorvex active on Wi-Fi (TCP)", ""};
    r.status = tcpStatus;
    r.indexAfter = 0;
    r.exchanges = QStringList{"UDP ### 10", "UDP probe", "TCP probe"};
    r.outcome = OperationOutcome::OnTcp;
    QTest::newRow("Test Wi-Fi, Arvik-60, UDP selected: only TCP answers") << r;

    // Unlike the miss without Arvik-60, this one leaves the interface, the disabled selector and
    // the index as they were, and its log omits the advice to check Settings.
    r = row(testWiFi, aiSerial);
    r.arvik60 = true;
    r.index = 0;
    r.enabled = false;
    r.where = Link::Serial;
    r.log = testingWifi + QStringList{"Wi-Fi connection not found", ""};
    r.status = QString();
    r.exchanges = QStringList{"TCP ### 10", "TCP probe", "UDP probe"};
    r.busy = QStringList{"Disable", "wait 500", "Enable"};
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("Test Wi-Fi, Arvik-60: not found, the active interface kept") << r;

    // COM4 answers, yet the scan goes on and COM7 takes its place; the log names COM7 alone as
    // active. Each port gets a single probe and no preamble, and the selected port moves from COM5
    // to COM7.
    r = row(testAll, aiNone);
    r.ports = QStringList{"COM4", "COM6", "COM7"};
    r.where = Link::Serial;
    r.comPorts = {4, 7};
    r.log = testingWifi + QStringList{"Wi-Fi connection not found",
                                      "Check Settings and try again",
                                      "",
                                      "Testing COM ports...",
                                      "",
                                      "Testing COM4",
                                      "",
                                      "Testing COM6",
                                      "",
                                      "Testing COM7",
                                      "",
                                      "Zorvex active on COM7",
                                      ""};
    r.status = QStringLiteral("Serial interface active: COM7");
    r.activeAfter = aiSerial;
    r.enabledAfter = false;
    r.portAfter = QStringLiteral("COM7");
    r.exchanges = QStringList{"TCP ### 5",      "TCP probe",      "TCP probe",
                              "Serial 4 probe", "Serial 6 probe", "Serial 7 probe"};
    // The second Disable, the pause and the first Enable are the sequence of the Wi-Fi test inside
    // Test All. Since that Enable comes before the port scan, another Disable follows it, which
    // leaves three Disables to two Enables.
    r.busy = QStringList{"Disable", "Disable", "wait 500", "Enable", "Disable", "Enable"};
    r.outcome = OperationOutcome::OnSerial;
    QTest::newRow("Test All: the last port that answers wins") << r;

    // The ports are scanned even after Wi-Fi has been found, and a scan without a hit does not
    // undo that: interface, status and outcome stay those of the TCP probe.
    r = row(testAll, aiNone);
    r.ports = QStringList{"COM3"};
    r.where = Link::Tcp;
    r.log = testingWifi +
            QStringList{
                "Zorvex active on Wi-Fi (TCP)", "", "Testing COM ports...", "", "Testing COM3", "",
                "No active serial connection",  ""};
    r.status = tcpStatus;
    r.activeAfter = aiWiFi;
    r.indexAfter = 0;
    r.exchanges = QStringList{"TCP ### 5", "TCP probe", "Serial 3 probe"};
    r.busy = QStringList{"Disable", "Disable", "wait 500", "Enable", "Disable", "Enable"};
    r.outcome = OperationOutcome::OnTcp;
    QTest::newRow("Test All: Wi-Fi found, no serial port answers") << r;

    // Ending the program cuts the exchanges short: they come back empty.
    r = row(testCom, aiSerial);
    r.closing = true;
    r.log = QStringList{"Testing COM5", "", "Device not found", ""};
    r.status = QString();
    r.activeAfter = aiNone;
    r.exchanges = QStringList{"Serial 5 ### 3", "Serial 5 probe", "Serial 5 probe"};
    r.busy = QStringList{"Disable", "wait 100", "Enable"};
    // Log, exchanges and final interface are those of a plain miss; the outcome is what tells the
    // two apart.
    r.outcome = OperationOutcome::Stopped;
    QTest::newRow("Test COMx: the program ends meanwhile, stopped rather than not found") << r;

    const QList<std::pair<const char *, std::function<OperationOutcome(OperationContext &)>>>
        tests = {{"Test COMx", testCom}, {"Test Wi-Fi", testWiFi}, {"Test All", testAll}};
    // Rebuilding r on each pass keeps one test's values out of the next. The controller sits at
    // COM5 and that port is listed, so the serial tests would find it if they were not refused.
    for (const auto &[name, run] : tests) {
        r = row(run, aiSerial);
        r.running = true;
        r.where = Link::Serial;
        r.ports = QStringList{"COM5"};
        r.outcome = OperationOutcome::Refused;
        QTest::addRow("%s: refused while another operation runs", name) << r;
    }
}

void TestOperations::switching_data()
{
    QTest::addColumn<OperationRow>("r");
    const auto run = [](OperationContext &c) { return RunSwitch(c); };
    const QStringList toSerial = {"Switching to Serial interface...", ""};
    const QStringList serialFailed = {"Check Settings and try again",
                                      "Click on \"Test COMs\" button", ""};

    // The command goes out over serial, and after the switch both TCP and UDP get a preamble. No
    // protocol is probed, so the outcome is OnWiFi rather than OnTcp, and the selection stays at
    // -1.
    OperationRow r = row(run, aiSerial);
    r.enabled = false;
    r.where = Link::Serial;
    r.answers = {true};
    r.questions = QStringList{"Switch interface from Serial to Wi-Fi?"};
    r.log = QStringList{"Switching to Wi-Fi...", "", "Wi-Fi interface active", ""};
    r.status = QString();
    r.activeAfter = aiWiFi;
    r.enabledAfter = true;
    r.exchanges = QStringList{"Serial 5 KWX! 50", "TCP ### 3", "UDP ### 3"};
    r.busy = QStringList{"Disable", "wait 1000", "Enable"};
    r.whereAfter = Link::Tcp;
    r.outcome = OperationOutcome::OnWiFi;
    QTest::newRow("serial to Wi-Fi") << r;

    // A switch that is not answered skips the pause and the preambles and leaves no active
    // interface. whereAfter must be reset, or the Tcp of the row above would still be demanded.
    r.where = Link::Nowhere;
    r.log = QStringList{"Switching to Wi-Fi...", "", "Click on \"Test Wi-Fi\" button", ""};
    r.activeAfter = aiNone;
    r.exchanges = QStringList{"Serial 5 KWX! 50"}; // no preambles after a failed switch
    r.busy = busyOnly;
    r.whereAfter.reset();
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("serial to Wi-Fi, not answered") << r;

    r = row(run, aiSerial);
    r.where = Link::Serial;
    r.answers = {false};
    r.questions = QStringList{"Switch interface from Serial to Wi-Fi?"};
    r.outcome = OperationOutcome::Declined;
    QTest::newRow("declined: nothing sent, no busy state") << r;

    // Without Arvik-60 the command travels over TCP although nothing is selected. The serial
    // preamble follows on COM5, and the selector ends up disabled.
    r = row(run, aiWiFi);
    r.where = Link::Tcp;
    r.answers = {true};
    r.questions = QStringList{"Switch interface from Wi-Fi to Serial?"};
    r.log = toSerial + QStringList{"Zorvex active on COM5", ""};
    r.status = serialStatus;
    r.activeAfter = aiSerial;
    r.enabledAfter = false;
    r.exchanges = QStringList{"TCP KWX! 50", "Serial 5 ### 3"};
    r.busy = QStringList{"Disable", "wait 1000", "Enable"};
    r.whereAfter = Link::Serial;
    r.outcome = OperationOutcome::OnSerial;
    QTest::newRow("Wi-Fi to serial over TCP") << r;

    // With Arvik-60 the selection decides the link of the command: index 1 sends it over UDP. The
    // log, the status and the end on serial are inherited from the row above.
    r.arvik60 = true;
    r.index = 1;
    r.where = Link::Udp;
    r.exchanges = QStringList{"UDP KWX! 50", "Serial 5 ### 3"};
    r.outcome = OperationOutcome::OnSerial;
    QTest::newRow("Wi-Fi to serial over UDP, Arvik-60") << r;

    // Arvik-60 with index -1 leaves no protocol to send over. The question, the pause and the
    // serial preamble still happen, but nothing is logged, and the interface and the controller's
    // link stay as they were.
    r = row(run, aiWiFi);
    r.arvik60 = true;
    r.where = Link::Tcp;
    r.answers = {true};
    r.questions = QStringList{"Switch interface from Wi-Fi to Serial?"};
    r.exchanges = QStringList{"Serial 5 ### 3"}; // no switch command at all
    r.busy = QStringList{"Disable", "wait 1000", "Enable"};
    r.outcome = OperationOutcome::NoProtocol;
    QTest::newRow("Arvik-60, no protocol selected: only the serial preamble") << r;

    // No known interface is treated like Wi-Fi, as the question shows. The pause and the serial
    // preamble come even though the command went unanswered, unlike the failed switch in the other
    // direction.
    r = row(run, aiNone);
    r.answers = {true};
    r.questions = QStringList{"Switch interface from Wi-Fi to Serial?"};
    r.log = toSerial + serialFailed;
    r.status = QString();
    r.exchanges = QStringList{"TCP KWX! 50", "Serial 5 ### 3"};
    r.busy = QStringList{"Disable", "wait 1000", "Enable"};
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("from no known interface: to serial, failing") << r;

    // A touched selector together with Arvik-60 turns the command into a protocol swap. Index 1 is
    // the protocol wanted, so the command goes over TCP, and success clears the touched flag. The
    // default feedback holds here: one start and one end for the whole command.
    r = row(run, aiWiFi);
    r.touched = true;
    r.arvik60 = true;
    r.index = 1;
    r.where = Link::Tcp;
    r.answers = {true};
    r.questions = QStringList{"Switch protocol from TCP to UDP?"};
    r.log = QStringList{udpStatus, ""};
    r.status = udpStatus;
    r.exchanges = QStringList{"TCP KWY! 50"};
    r.busy = busyOnly;
    r.tipAfter = QStringLiteral("UDP (Orbalin)");
    r.touchedAfter = false;
    r.whereAfter = Link::Udp;
    r.outcome = OperationOutcome::OnUdp;
    QTest::newRow("right after the selector, Arvik-60: the protocol swap") << r;

    // The touched flag alone is not enough for a swap. It also stays set afterwards, since
    // touchedAfter is left empty and runRow then demands the value from before.
    r = row(run, aiWiFi);
    r.touched = true;
    r.where = Link::Tcp;
    r.answers = {true};
    r.questions = QStringList{"Switch interface from Wi-Fi to Serial?"};
    r.log = toSerial + QStringList{"Zorvex active on COM5", ""};
    r.status = serialStatus;
    r.activeAfter = aiSerial;
    r.enabledAfter = false;
    r.exchanges = QStringList{"TCP KWX! 50", "Serial 5 ### 3"};
    r.busy = QStringList{"Disable", "wait 1000", "Enable"};
    r.whereAfter = Link::Serial;
    r.outcome = OperationOutcome::OnSerial;
    QTest::newRow("right after the selector, no Arvik-60: an interface switch") << r;

    r = row(run, aiSerial);
    r.running = true;
    r.answers = {true};
    r.outcome = OperationOutcome::Refused;
    QTest::newRow("refused while another operation runs") << r;
}

void TestOperations::swap_data()
{
    QTest::addColumn<OperationRow>("r");
    // The swap alone: the Switch command that runs it holds the one-operation rule.
    const auto run = [](OperationContext &c) { return RunProtocolSwap(c); };
    const QStringList failed = {"Check Settings and try again", "Click on \"Test Wi-Fi\" button"};

    // The command goes over the protocol opposite to the selected one: index 1 wants UDP, so it is
    // sent over TCP, and the controller moves to UDP. There is no pause in the busy state.
    OperationRow r = swapRow(run, aiWiFi);
    r.index = 1;
    r.where = Link::Tcp;
    r.answers = {true};
    r.questions = QStringList{"Switch protocol from TCP to UDP?"};
    r.log = QStringList{udpStatus, ""};
    r.status = udpStatus;
    r.exchanges = QStringList{"TCP KWY! 50"};
    r.busy = busyOnly;
    r.tipAfter = QStringLiteral("UDP (Orbalin)");
    r.whereAfter = Link::Udp;
    r.outcome = OperationOutcome::OnUdp;
    QTest::newRow("TCP to UDP") << r;

    // Nobody answers on TCP, so the command is sent a second time before the swap fails. The
    // interface stays aiWiFi and the index stays 1, although the status is blanked.
    r.where = Link::Udp; // the controller speaks UDP already
    r.log = failed;
    r.status = QString();
    r.exchanges = QStringList{"TCP KWY! 50", "TCP KWY! 50"};
    r.tipAfter.reset();
    r.whereAfter.reset();
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("TCP to UDP, not answered") << r;

    // The mirror case: index 0 wants TCP, so the command goes over UDP.
    r = swapRow(run, aiWiFi);
    r.index = 0;
    r.where = Link::Udp;
    r.answers = {true};
    r.questions = QStringList{"Switch protocol from UDP to TCP?"};
    r.log = QStringList{tcpStatus, ""};
    r.status = tcpStatus;
    r.exchanges = QStringList{"UDP KWY! 50"};
    r.busy = busyOnly;
    r.tipAfter = QStringLiteral("TCP (ASCOM)");
    r.whereAfter = Link::Tcp;
    r.outcome = OperationOutcome::OnTcp;
    QTest::newRow("UDP to TCP") << r;

    r.where = Link::Tcp;
    r.log = failed;
    r.status = QString();
    r.exchanges = QStringList{"UDP KWY! 50", "UDP KWY! 50"};
    r.tipAfter.reset();
    r.whereAfter.reset();
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("UDP to TCP, not answered: the wanted protocol stays selected") << r;

    r = swapRow(run, aiWiFi);
    r.index = 1;
    r.where = Link::Tcp;
    r.answers = {false};
    r.questions = QStringList{"Switch protocol from TCP to UDP?"};
    r.outcome = OperationOutcome::Declined;
    QTest::newRow("declined: nothing sent, no busy state") << r;

    // The reply is ready but no question is recorded, so the swap ends before asking. This differs
    // from the interface switch, which asks even when nothing is selected.
    r = swapRow(run, aiWiFi);
    r.where = Link::Tcp;
    r.answers = {true};
    r.outcome = OperationOutcome::NoProtocol;
    QTest::newRow("nothing selected: nothing asked") << r;

    // The step on its own (zorvexctl's swap) keeps the rule.
    r = row([](OperationContext &c) { return RunGuarded(c, RunProtocolSwap); }, aiWiFi);
    r.running = true;
    r.index = 1;
    r.where = Link::Tcp;
    r.answers = {true};
    r.outcome = OperationOutcome::Refused;
    QTest::newRow("on its own, refused while another operation runs") << r;
}

void TestOperations::reset_data()
{
    QTest::addColumn<OperationRow>("r");
    const auto run = [](OperationContext &c) { return RunWifiReset(c); };

    // Over serial the reset goes straight to the port without a probe. Success enables the
    // selector but leaves the active interface and the status text alone.
    OperationRow r = row(run, aiSerial);
    r.enabled = false;
    r.where = Link::Serial;
    r.answers = {true};
    r.questions = QStringList{"Reset Wi-Fi controller?"};
    r.log = resetDone;
    r.enabledAfter = true;
    r.exchanges = QStringList{"Serial 5 KWR! 50"};
    r.busy = busyOnly;
    r.outcome = OperationOutcome::Done;
    QTest::newRow("over serial") << r;

    // Port number 0 again, where the controller does not answer. A failed reset leaves the
    // selector disabled, so the enabledAfter of the row above has to be reset.
    r.port = QStringLiteral("Not selected");
    r.log = resetFailed;
    r.enabledAfter.reset();
    r.exchanges = QStringList{"Serial 0 KWR! 50"};
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("over serial, Not selected: fails") << r;

    // Over Wi-Fi a probe comes first, and the reset is sent on the link that answered it.
    r = row(run, aiWiFi);
    r.enabled = false;
    r.where = Link::Tcp;
    r.answers = {true};
    r.questions = QStringList{"Reset Wi-Fi controller?"};
    r.log = resetDone;
    r.enabledAfter = true;
    r.exchanges = QStringList{"TCP probe", "TCP KWR! 50"};
    r.busy = busyOnly;
    r.outcome = OperationOutcome::Done;
    QTest::newRow("over TCP") << r;

    // The probe still succeeds, so the exchanges are those of the row above; the missing reply to
    // the reset itself makes the operation fail.
    r.silent = {QStringLiteral("KWR!")};
    r.log = resetFailed;
    r.enabledAfter.reset();
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("over TCP, the reset not acknowledged") << r;

    // TCP is probed first and stays silent; UDP answers its probe and so receives the reset.
    r = row(run, aiWiFi);
    r.arvik60 = true;
    r.where = Link::Udp;
    r.answers = {true};
    r.questions = QStringList{"Reset Wi-Fi controller?"};
    r.log = resetDone;
    r.exchanges = QStringList{"TCP probe", "UDP probe", "UDP KWR! 50"};
    r.busy = busyOnly;
    r.outcome = OperationOutcome::Done;
    QTest::newRow("over UDP, Arvik-60") << r;

    // With no known interface the reset looks for the controller over Wi-Fi, as it does from
    // aiWiFi. The single probe fails, so no reset command is sent at all.
    r = row(run, aiNone);
    r.where = Link::Udp;
    r.answers = {true};
    r.questions = QStringList{"Reset Wi-Fi controller?"};
    r.log = resetFailed;
    r.exchanges = QStringList{"TCP probe"}; // UDP only with Arvik-60
    r.busy = busyOnly;
    r.outcome = OperationOutcome::NotFound;
    QTest::newRow("from none, Arvik-60 off: TCP only, fails") << r;

    r = row(run, aiSerial);
    r.where = Link::Serial;
    r.answers = {false};
    r.questions = QStringList{"Reset Wi-Fi controller?"};
    r.outcome = OperationOutcome::Declined;
    QTest::newRow("declined") << r;

    // Same question and same reply of No as in the row above; with the program ending, the outcome
    // changes from Declined to Stopped.
    r.closing = true; // a terminal's question reads No once the program is ending
    r.outcome = OperationOutcome::Stopped;
    QTest::newRow("interrupted at the question: stopped, not declined") << r;

    r = row(run, aiSerial);
    r.running = true;
    r.where = Link::Serial;
    r.answers = {true};
    r.outcome = OperationOutcome::Refused;
    QTest::newRow("refused while another operation runs") << r;
}

// The guiless main creates a core application without a display, enough for operations that run
// without windows. The moc file is included after it because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(TestOperations)
#include "tst_operations.moc"
