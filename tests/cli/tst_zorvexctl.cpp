/*
 * Runs zorvexctl as a child process and checks its exit code, its output and error text, the bytes
 * of Zorva.ini and what the controller simulator received. A test builds an EndToEnd world, lets
 * prepare write the settings file, sets where or how the simulator answers, runs the command
 * through RunCtl or CtlProcess, and then compares. Most tests are table driven, with rows that are
 * made before a world exists and so carry the placeholder {PORT} instead of a port number. One
 * NetworkManager mock is shared by the tests, and init puts its network back before each of them.
 * The last tests run two programs against one controller, to check the lock between them and that
 * the settings survive both.
 */
#include "CtlProcess.h"
#include "EndToEnd.h"
#include "ReadOnlyFile.h"

#include "FileBytes.h"
#include "SimulatorAt.h"
#include "host/IniFileStore.h"
#include "host/NetworkRecord.h"
#include "ui/AppState.h"
#include "ui/SettingsForm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

// Dome puts this section first in the file, so that a startsWith check on the file's bytes is
// enough to prove that a save for Dome AP left it alone.
const QByteArray kOther = "[Other]\r\nComPort=4\r\nHostStr=10.0.0.9\r\n";
// One string that stands for two ini lines. The helpers here fill in {PORT} for arguments and
// expected lines only; the ini text is handed to EndToEnd::prepare with the placeholder still in
// it.
const QString kNetPort = QStringLiteral("HostStr=127.0.0.1\r\nPort={PORT}");

// Builds a whole settings file. Dome({"ComPort=97"}) gives the lines of kOther, then "[Dome AP]",
// then "ComPort=97", each ended by CR LF. The keys keep the order given, and a test leaves a key
// out to say that nothing is remembered for it.
QString Dome(const QStringList &keys)
{
    return QString::fromLatin1(kOther) + QStringLiteral("[Dome AP]\r\n") +
           keys.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The list is taken by value, so the row's own list keeps its placeholders. Items without {PORT}
// pass through unchanged, which lets callers hand over any arguments or expected lines.
QStringList WithPort(QStringList list, quint16 port)
{
    for (QString &item : list)
        item.replace(QStringLiteral("{PORT}"), QString::number(port));
    return list;
}

// The log without the serial ports this machine has of its own (Test All goes
// through them too): only the simulator's COM97 and the absent COM98 stay.
QStringList OwnPortsOnly(const QStringList &log)
{
    QStringList kept;
    // An index loop rather than a range loop, because dropping a port means skipping two entries.
    // From "Testing COM3", "", "Testing COM97", "" the first two go and the last two stay.
    for (int i = 0; i < log.size(); ++i) {
        const QString &line = log.at(i);
        // The heading "Testing COM ports..." begins like a port's line and has to be exempted by
        // name, or it would be dropped together with its blank line.
        if (line.startsWith(QLatin1String("Testing COM")) &&
            line != QLatin1String("Testing COM97") && line != QLatin1String("Testing COM98") &&
            line != QLatin1String("Testing COM ports...")) {
            // The loop's own increment then steps past the blank line. If the port's line is the
            // last one, the index just runs past the end and the loop stops.
            ++i; // and its blank line
            continue;
        }
        kept << line;
    }
    return kept;
}

// A failure before any record was read: its values are null, not defaults.
bool NothingRead(const QJsonObject &json, const QString &code)
{
    const QJsonValue error = json.value(QStringLiteral("error"));
    // A missing key gives an undefined value, which is neither null nor equal to false. So "ok",
    // "interface", "com" and "protocol" must really be in the object, the last three as explicit
    // nulls; leaving them out would not pass.
    const bool ok = json.value(QStringLiteral("ok")) == QJsonValue(false) &&
                    error[QStringLiteral("code")] == QJsonValue(code) &&
                    !error[QStringLiteral("message")].toString().isEmpty() &&
                    json.value(QStringLiteral("interface")).isNull() &&
                    json.value(QStringLiteral("com")).isNull() &&
                    json.value(QStringLiteral("protocol")).isNull() &&
                    json.value(QStringLiteral("log")).toArray().isEmpty();
    // The callers wrap the result in QVERIFY, which would report only that it was false. Printing
    // the object here shows which of the conditions did not hold.
    if (!ok)
        qWarning().noquote() << QJsonDocument(json).toJson(QJsonDocument::Compact);
    return ok;
}

} // namespace

// zorvexctl as a process, against the controller simulator and NetworkManager
// on a private bus, on a settings file in a temporary folder.
class TestZorvexctl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // Qt Test calls a _data slot once and then its test once for each row. Every row therefore
    // gets its own EndToEnd and settings file, and no row builds on the result of another.
    void commands_data();
    void commands();
    void portsAndStatus_data();
    void portsAndStatus();
    void failures_data();
    void failures();
    void usage_data();
    void usage();
    void set_data();
    void set();
    void setEachKey_data();
    void setEachKey();
    void setMakesSwapWork();
    void noPortRemembered();
    void noNetwork_data();
    void noNetwork();
    void settingsFile_data();
    void settingsFile();
    void interrupted_data();
    void interrupted();
    void portHeldByAnotherProgramSaysWhy_data();
    void portHeldByAnotherProgramSaysWhy();
    void portThatDoesNotOpen_data();
    void portThatDoesNotOpen();
    void portNotOnThisComputer_data();
    void portNotOnThisComputer();
    void twoAtOnce();
    void questionHoldsNoLock();
    void windowThenCommandLine();
    void windowAndCommandLineAtOnce();

private:
    // Started once in initTestCase and lent to the EndToEnd of each test, so it has to outlive
    // them all. What a test does to it stays until init runs again.
    NetworkManagerMock m_network;
};

// Runs once before the tests. If the mock does not start, Qt Test runs none of them, so the error
// is reported once and not by every row.
void TestZorvexctl::initTestCase()
{
    QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
}

// Runs before each row of each test. It makes Dome AP the current network again, so that the order
// of the tests does not matter even after noNetwork, which prepares a world without one.
void TestZorvexctl::init()
{
    QVERIFY(m_network.setWifiNetwork("Dome AP"));
}

// Each operation has a row in which the controller is found and one in which it is not. The
// expected log is the same text in plain and in JSON mode, so a row is written once and added
// twice.
void TestZorvexctl::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<At>("at");
    QTest::addColumn<bool>("listen");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("iface");
    QTest::addColumn<QStringList>("saved"); // empty: the file stays as it was

    // The fields stand in the order of the columns above. The stream operators below must keep
    // that order too, since Qt Test matches values to columns by position and checks their types
    // as it runs.
    struct Row
    {
        const char *name;
        QStringList args;
        QString ini;
        At at;
        bool listen;
        int exitCode;
        QStringList log;
        QString iface;
        QStringList saved;
    };
    // Both of these remember a serial port and a network address, so switch has somewhere to go in
    // either direction. Only the Active key tells them apart.
    const QStringList serial97 = {"ComPort=97", "Active=Serial", kNetPort};
    const QStringList wifiTcp = {"ComPort=97", "Active=WiFi", kNetPort};
    const QStringList wifiHeader = {"Testing Wi-Fi interface", ""};
    // After the lines of an operation that tried the absent COM98.
    const QString missing98 = QStringLiteral("COM98 is not on this computer (its serial ports: "
                                             "COM97) - choose one of those, or plug the adapter "
                                             "in");
    const QStringList wifiMissing = {"Wi-Fi connection not found", "Check Settings and try again",
                                     ""};
    // Pairs of rows differ in as little as possible. "test-wifi found" and "test-wifi not found"
    // have the same arguments, file and place, and only listen changes, which turns exit code 0
    // into 1. In "test-com COMN" the file remembers COM98 and the argument says COM97: the
    // argument wins and is saved. The rows that fail have no saved lines, which means the file
    // must not change at all.
    const QList<Row> rows = {
        {"probe found",
         {"probe"},
         Dome(serial97),
         At::Serial,
         true,
         0,
         {"Connected to Dome AP", "", "Zorvex was previously connected to the",
          "Serial interface on COM97", "", "Zorvex active on COM97", ""},
         "serial",
         {}},
        {"probe not found",
         {"probe"},
         Dome({"ComPort=98", "Active=Serial"}),
         At::Serial,
         true,
         1,
         {"Connected to Dome AP", "", "Zorvex was previously connected to the",
          "Serial interface on COM98", "", "...but it does not appear to be active.",
          "Check Settings", missing98},
         "serial",
         {}},
        {"test-com found",
         {"test-com"},
         Dome({"ComPort=97"}),
         At::Serial,
         true,
         0,
         {"Testing COM97", "", "Zorvex active on COM97", ""},
         "serial",
         {"ComPort=97", "Active=Serial"}},
        {"test-com COMN",
         {"test-com", "COM97"},
         Dome({"ComPort=98"}),
         At::Serial,
         true,
         0,
         {"Testing COM97", "", "Zorvex active on COM97", ""},
         "serial",
         {"ComPort=97", "Active=Serial"}},
        {"test-com not found",
         {"test-com", "98"},
         Dome(serial97),
         At::Serial,
         true,
         1,
         {"Testing COM98", "", "Device not found", "", missing98},
         "none",
         {}},
        {"test-wifi found",
         {"test-wifi"},
         Dome({kNetPort, "Active=Serial"}),
         At::Tcp,
         true,
         0,
         wifiHeader + QStringList{"Zorvex active on Wi-Fi (TCP)", ""},
         "wifi",
         {"Active=WiFi", "Protocol=0"}},
        {"test-wifi --host --port found",
         {"test-wifi", "--host", "127.0.0.1", "--port", "{PORT}"},
         Dome({"HostStr=10.1.1.1", "Port=1"}),
         At::Tcp,
         true,
         0,
         wifiHeader + QStringList{"Zorvex active on Wi-Fi (TCP)", ""},
         "wifi",
         {"HostStr=127.0.0.1", "Port={PORT}", "Active=WiFi"}},
        {"test-wifi not found",
         {"test-wifi"},
         Dome({kNetPort, "Active=Serial"}),
         At::Tcp,
         false,
         1,
         wifiHeader + wifiMissing,
         "none",
         {}},
        {"test-all found",
         {"test-all"},
         Dome({kNetPort, "Active=WiFi"}),
         At::Serial,
         false,
         0,
         wifiHeader + wifiMissing +
             QStringList{"Testing COM ports...", "", "Testing COM97", "", "Zorvex active on COM97",
                         ""},
         "serial",
         {"ComPort=97", "Active=Serial"}},
        {"switch found",
         {"switch", "--yes"},
         Dome(serial97),
         At::Serial,
         true,
         0,
         {"Switching to Wi-Fi...", "", "Wi-Fi interface active", ""},
         "wifi",
         {"Active=WiFi"}},
        {"switch to serial found",
         {"switch", "--yes"},
         Dome(wifiTcp),
         At::Tcp,
         true,
         0,
         {"Switching to Serial interface...", "", "Zorvex active on COM97", ""},
         "serial",
         {"Active=Serial"}},
        {"switch not found",
         {"switch", "--yes"},
         Dome({"ComPort=98", "Active=Serial", kNetPort}),
         At::Serial,
         true,
         1,
         {"Switching to Wi-Fi...", "", "Click on \"Test Wi-Fi\" button", "", missing98},
         "none",
         {}},
        {"swap found",
         {"swap", "--yes"},
         Dome(wifiTcp + QStringList{"Arvik-60=1", "Protocol=0"}),
         At::Tcp,
         true,
         0,
         {"Wi-Fi interface active: UDP", ""},
         "wifi",
         {"Protocol=1"}},
        {"swap not found",
         {"swap", "--yes"},
         Dome(wifiTcp + QStringList{"Arvik-60=1", "Protocol=0"}),
         At::Tcp,
         false,
         1,
         {"Check Settings and try again", "Click on \"Test Wi-Fi\" button"},
         "wifi",
         {}},
        {"reset found",
         {"reset", "--yes"},
         Dome(serial97),
         At::Serial,
         true,
         0,
         {"Resetting Zorvex Wi-Fi controller", "", "Zorvex Wi-Fi controller reset.",
          "Click on \"Test All\" button", ""},
         "serial",
         {"Active=Serial", "Autoscan=0", "Protocol=-1"}},
        {"reset not found",
         {"reset", "--yes"},
         Dome({"ComPort=98", "Active=Serial"}),
         At::Serial,
         true,
         1,
         {"Resetting Zorvex Wi-Fi controller", "", "Reset operation failed!",
          "Click on \"Test All\" button", "", missing98},
         "serial",
         {}},
    };
    // The same expectations go in twice, the second time with --json appended to the arguments.
    // The suffix keeps the row names distinct, and commands() looks at the arguments to tell which
    // output to expect.
    for (const Row &row : rows) {
        QTest::addRow("%s", row.name) << row.args << row.ini << row.at << row.listen << row.exitCode
                                      << row.log << row.iface << row.saved;
        QTest::addRow("%s, json", row.name)
            << row.args + QStringList{"--json"} << row.ini << row.at << row.listen << row.exitCode
            << row.log << row.iface << row.saved;
    }
}

// The order matters here: the file is read after prepare has written it and before the command
// runs, so a difference found later can only come from the command.
void TestZorvexctl::commands()
{
    QFETCH(QStringList, args);
    QFETCH(QString, ini);
    QFETCH(At, at);
    QFETCH(bool, listen);
    QFETCH(int, exitCode);
    QFETCH(QStringList, log);
    QFETCH(QString, iface);
    QFETCH(QStringList, saved);

    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", ini, listen, at == At::NoSerial ? 0 : EndToEnd::SimCom));
    Place(world.sim, at);
    const QString path = QDir(world.windows.configDir()).filePath(QStringLiteral("Zorva.ini"));
    const QByteArray before = ReadAll(path);

    // The row's {PORT} can be filled in only now, because the simulator's port belongs to the
    // world made a few lines up.
    const CtlResult result = RunCtl(WithPort(args, world.port()));
    // Checked before the exit code, which means nothing for a process that crashed; the message
    // shows what it wrote to standard error.
    QVERIFY2(!result.crashed, result.err.constData());
    QCOMPARE(result.exitCode, exitCode);
    if (args.contains(QStringLiteral("--json"))) {
        const QJsonObject json = result.json();
        QCOMPARE(json.value(QStringLiteral("ok")).toBool(), exitCode == 0);
        QCOMPARE(json.value(QStringLiteral("network")).toString(), QStringLiteral("Dome AP"));
        QCOMPARE(json.value(QStringLiteral("interface")).toString(), iface);
        // Filtered, since Test All also walks through the serial ports of the machine that runs
        // the tests, and these differ from one machine to the next.
        QCOMPARE(OwnPortsOnly(json.value(QStringLiteral("log")).toVariant().toStringList()), log);
        // The JSON answer is one line in all, so that a script can read it as a line; the
        // operation's log must be inside the object and not printed beside it.
        QCOMPARE(result.lines().size(), 1);
        // Every failure here is the controller not answering or not accepting.
        QCOMPARE(json.value(QStringLiteral("error"))[QStringLiteral("code")].toString(),
                 exitCode == 0 ? QString() : QStringLiteral("not-found"));
    } else {
        QCOMPARE(OwnPortsOnly(result.lines()), log);
    }

    const QByteArray after = ReadAll(path);
    QVERIFY(after.startsWith(kOther)); // the other network's section, byte for byte
    // A failed operation must leave the file byte for byte as it was. A successful one is checked
    // line by line, so keys the row doesn't list may be written as well.
    if (saved.isEmpty()) {
        QCOMPARE(after, before);
    } else {
        // The line end is part of the search. Without it "ComPort=9" would also be found in
        // "ComPort=97".
        const QString text = QString::fromUtf8(after);
        for (const QString &line : WithPort(saved, world.port()))
            QVERIFY2(text.contains(line + QStringLiteral("\r\n")), qPrintable(text));
    }
}

namespace {

// What status prints of the record in the file: the network, a line of each
// of the record's keys that prints one, in order, and the active interface.
QStringList StatusLines(const EndToEnd &world, const QString &network, const QString &active)
{
    // Reads the file afresh with the program's own store and record code, so the expectation
    // follows RecordFields: a field added there with a label is expected in the output without a
    // change here. The first and last lines are no fields of the record and come from the caller.
    IniFileStore store(QDir(world.windows.configDir()).filePath(QStringLiteral("Zorva.ini")));
    const NetworkRecord record = LoadNetworkRecord(store, QStringLiteral("Dome AP"));
    QStringList lines{network};
    for (const RecordField &field : RecordFields()) {
        // A key without a label is one that status doesn't print as a line of its own.
        if (!field.label.isEmpty())
            lines << field.label + QStringLiteral(": ") + field.text(record);
    }
    return lines << active;
}

// Whether the lines spelled stand among the printed ones, in the same order.
bool InOrder(const QStringList &spelled, const QStringList &printed)
{
    // Counts how many of the spelled lines have been met so far, in one pass. For spelled A, C and
    // printed A, B, C it goes 1, 1, 2 and the answer is true. For printed C, A it only reaches 1,
    // and the answer is false. Extra printed lines do no harm.
    qsizetype at = 0;
    for (const QString &line : printed) {
        // The bound comes first, because once all spelled lines are met the index equals the size
        // and must not be used.
        if (at < spelled.size() && line == spelled[at])
            ++at;
    }
    return at == spelled.size();
}

} // namespace

void TestZorvexctl::portsAndStatus_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines"); // plain output, or empty for the JSON rows
    // Spelled out by hand with every option set away from off or empty, so the words status uses
    // are pinned here and not only derived from the record's own code. portsAndStatus takes the
    // first and last line as the network and the active interface.
    QTest::addRow("status") << QStringList{"status"}
                            << QStringList{"Network: Dome AP", "Serial port: COM97",
                                           "Host: 127.0.0.1",  "Port (network): {PORT}",
                                           "Autoscan: on",     "Arvik-60: on",
                                           "Protocol: UDP",    "Active interface: wifi"};
    QTest::addRow("status, json") << QStringList{"status", "--json"} << QStringList();
    // Three fields separated by tabs: the name, the number and the device's path. {PORTS} is
    // replaced by the world's own folder of ports.
    QTest::addRow("ports") << QStringList{"ports"} << QStringList{"COM97\t97\t{PORTS}/COM97"};
    QTest::addRow("ports, json") << QStringList{"ports", "--json"} << QStringList();
}

void TestZorvexctl::portsAndStatus()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    EndToEnd world(m_network);
    // Protocol=1 is what the plain row expects as UDP and the JSON row as "udp".
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97", "Active=WiFi", kNetPort, "Autoscan=1",
                                           "Arvik-60=1", "Protocol=1"})));
    const CtlResult result = RunCtl(args);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(world.sim.received().size(), 0); // nothing talks to the controller
    if (!lines.isEmpty()) {
        // The replacements are made in the fetched copy. {PORT} and {PORTS} are different
        // placeholders, and neither contains the other because of the closing brace, so the order
        // of the two calls is free.
        for (QString &line : lines) {
            line.replace(QStringLiteral("{PORT}"), QString::number(world.port()));
            line.replace(QStringLiteral("{PORTS}"), world.windows.portsDir());
        }
        // The machine may have serial ports of its own: the simulator's is among them.
        if (args.first() == QLatin1String("ports")) {
            QVERIFY2(result.lines().contains(lines.first()), result.out.constData());
        } else {
            // Two checks that complete each other. InOrder holds the output to the hand-written
            // lines but lets extra ones through; the comparison after it allows no extra line, but
            // takes its wording from the same record code as the program.
            QVERIFY2(InOrder(lines, result.lines()), result.out.constData());
            QCOMPARE(result.lines(), StatusLines(world, lines.first(), lines.last()));
        }
        return;
    }
    // Reached by the JSON rows only. These four values stand at the top of the object for both
    // commands, although ports itself needs nothing from the record.
    const QJsonObject json = result.json();
    QCOMPARE(json.value(QStringLiteral("ok")).toBool(), true);
    QCOMPARE(json.value(QStringLiteral("interface")).toString(), QStringLiteral("wifi"));
    QCOMPARE(json.value(QStringLiteral("com")).toInt(), 97);
    QCOMPARE(json.value(QStringLiteral("protocol")).toString(), QStringLiteral("udp"));
    if (args.first() == QLatin1String("ports")) {
        const QJsonArray ports = json.value(QStringLiteral("ports")).toArray();
        // Ports of the machine may be in the array too, so the loop checks only the entry numbered
        // 97. Without this flag an array that lacks it would pass with nothing checked.
        bool found = false;
        for (const QJsonValue &port : ports) {
            const QJsonObject entry = port.toObject();
            if (entry.value(QStringLiteral("number")).toInt() == 97) {
                found = true;
                QCOMPARE(entry.value(QStringLiteral("name")).toString(), QStringLiteral("COM97"));
                QCOMPARE(entry.value(QStringLiteral("device")).toString(),
                         QDir(world.windows.portsDir()).filePath(QStringLiteral("COM97")));
            }
        }
        QVERIFY2(found, result.out.constData());
    } else {
        // The record is an object of its own inside the answer. It repeats the port, protocol and
        // interface found at the top and adds the keys that are not there.
        const QJsonObject record = json.value(QStringLiteral("record")).toObject();
        QCOMPARE(record.value(QStringLiteral("com")).toInt(), 97);
        QCOMPARE(record.value(QStringLiteral("host")).toString(), QStringLiteral("127.0.0.1"));
        // The cast gives QCOMPARE two values of the same type.
        QCOMPARE(record.value(QStringLiteral("port")).toInt(), int(world.port()));
        QCOMPARE(record.value(QStringLiteral("autoscan")).toBool(), true);
        QCOMPARE(record.value(QStringLiteral("arvik60")).toBool(), true);
        QCOMPARE(record.value(QStringLiteral("protocol")).toString(), QStringLiteral("udp"));
        QCOMPARE(record.value(QStringLiteral("interface")).toString(), QStringLiteral("wifi"));
    }
}

// Each row leaves out just one thing the command needs, so that the code in the answer can have
// only one cause.
void TestZorvexctl::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QByteArray>("input"); // the answer typed at the question
    QTest::addColumn<QString>("code");     // the JSON error's code; "" in plain mode
    QTest::addColumn<QByteArray>("says");  // on standard error

    // Has neither Arvik-60 nor Protocol. The first swap row adds only the protocol and must fail
    // on the option, which counts as off when its key is absent; the second adds only the option
    // and must fail on the protocol.
    const QStringList wifiTcp = {"ComPort=97", "Active=WiFi", kNetPort};
    QTest::addRow("swap, Arvik-60 off")
        << QStringList{"swap", "--yes", "--json"} << Dome(wifiTcp + QStringList{"Protocol=0"})
        << QByteArray() << "not-arvik60" << QByteArray("Arvik-60 option is off");
    QTest::addRow("swap, no protocol remembered")
        << QStringList{"swap", "--json"} << Dome(wifiTcp + QStringList{"Arvik-60=1"})
        << QByteArray() << "no-protocol" << QByteArray("no Wi-Fi protocol remembered");
    // The question goes to standard error even in JSON mode, which leaves standard output to the
    // one object.
    QTest::addRow("switch declined")
        << QStringList{"switch", "--json"} << Dome(wifiTcp) << QByteArray("n\n") << "declined"
        << QByteArray("Switch interface from Wi-Fi to Serial?");
    // The answer here is "no" where the row before has "n"; both must count as a refusal.
    QTest::addRow("switch declined, plain")
        << QStringList{"switch"} << Dome(wifiTcp) << QByteArray("no\n") << QString()
        << QByteArray("not confirmed: nothing was sent to the controller");
    QTest::addRow("probe, nothing remembered")
        << QStringList{"probe", "--json"} << Dome({"ComPort=97"}) << QByteArray() << "no-record"
        << QByteArray();
}

// Commands that fail before or without the controller: the record was read, so
// its values are there, and the error names why; nothing is sent or saved.
void TestZorvexctl::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, ini);
    QFETCH(QByteArray, input);
    QFETCH(QString, code);
    QFETCH(QByteArray, says);
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", ini));
    const QByteArray before = world.windows.iniText().toUtf8();

    // The input is given whole at the start. Rows without any either pass --yes or must fail
    // before a question is asked.
    const CtlResult result = RunCtl(args, input);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(says), result.err.constData());
    QCOMPARE(world.sim.received().size(), 0);
    QCOMPARE(world.windows.iniText().toUtf8(), before);
    if (code.isEmpty()) {
        // In plain mode a refusal is told on standard error alone; a script that reads standard
        // output gets nothing.
        QVERIFY(result.out.isEmpty());
        return;
    }
    const QJsonObject json = result.json();
    // The default of true makes a missing "ok" fail the test, where a plain toBool() would turn it
    // into the expected false.
    QCOMPARE(json.value(QStringLiteral("ok")).toBool(true), false);
    QCOMPARE(json.value(QStringLiteral("error"))[QStringLiteral("code")].toString(), code);
    QVERIFY(!json.value(QStringLiteral("error"))[QStringLiteral("message")].toString().isEmpty());
    // The opposite of NothingRead: since the record was read before the command failed, the
    // interface is a string and not null.
    QVERIFY(json.value(QStringLiteral("interface")).isString());
    QCOMPARE(json.value(QStringLiteral("com")).toInt(), 97);
}

// Wrong usage has an exit status of its own, 2, apart from the 1 of a command that was understood
// and failed.
void TestZorvexctl::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says"); // on standard output for 0, standard error otherwise
    QTest::addRow("no command") << QStringList{} << 2 << "no command";
    QTest::addRow("unknown command") << QStringList{"scan"} << 2 << "unknown command \"scan\"";
    QTest::addRow("unknown option") << QStringList{"probe", "--fast"} << 2 << "fast";
    // This row and the next stand just outside both ends of the range, since 0 and 100 are refused
    // while the other tests use ports up to 98.
    QTest::addRow("port 0") << QStringList{"test-com", "0"} << 2 << "out of range";
    QTest::addRow("port 100") << QStringList{"test-com", "100"} << 2 << "out of range";
    QTest::addRow("port not a number") << QStringList{"test-com", "COMX3"} << 2 << "out of range";
    QTest::addRow("set with nothing to set") << QStringList{"set"} << 2 << "at least one of";
    QTest::addRow("set, neither on nor off")
        << QStringList{"set", "--arvik60", "yes"} << 2 << "--arvik60 takes on or off";
    QTest::addRow("set, serial port 0")
        << QStringList{"set", "--com", "COM0"} << 2 << "out of range";
    QTest::addRow("set, network port 0")
        << QStringList{"set", "--port", "0"} << 2 << "out of range";
    // Saved as typed, this value would break the Host line in two and leave "[Other]" on a line of
    // its own, where an ini file starts a section. It has to be refused before anything is
    // written.
    QTest::addRow("set, control character in the host")
        << QStringList{"set", "--host", "127.0.0.1\n[Other]"} << 2 << "control character";
    QTest::addRow("--autoscan with test-com")
        << QStringList{"test-com", "--autoscan", "on"} << 2 << "go with set only";
    // A TCP or UDP port is a 16-bit number, so 65535 is the largest; cut down to 16 bits, 70000
    // would turn into 4464.
    QTest::addRow("network port too big")
        << QStringList{"test-wifi", "--port", "70000"} << 2 << "out of range";
    QTest::addRow("--host with test-com")
        << QStringList{"test-com", "--host", "10.0.0.1"} << 2 << "test-wifi and set only";
    QTest::addRow("extra word") << QStringList{"probe", "now"} << 2 << "unexpected argument";
    QTest::addRow("--watch with status")
        << QStringList{"status", "--watch"} << 2 << "--watch goes with ports only";
    QTest::addRow("--help") << QStringList{"--help"} << 0 << "Usage: zorvexctl";
    // Ends after the first dot, so the row holds for every release whose major number is 1.
    QTest::addRow("--version") << QStringList{"--version"} << 0 << "zorvexctl 1.";
}

// Makes no EndToEnd, because these outcomes must follow from the arguments alone, with no settings
// file or controller prepared.
void TestZorvexctl::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    const CtlResult result = RunCtl(args);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY2(result.out.contains(says.toUtf8()), result.out.constData());
    } else {
        // A usage error must leave standard output empty, so that a program reading it through a
        // pipe never takes the message for a result.
        QVERIFY(result.out.isEmpty());
        QVERIFY2(result.err.contains(says.toUtf8()), result.err.constData());
    }
}

// The saved lists name more than the changed keys. "Arvik-60=1" beside COM5, "ComPort=97" beside
// the new address and "Protocol=1" beside the options are lines of the file set() prepares, and
// show that set keeps what it was not told to change.
void TestZorvexctl::set_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QString>("shown"); // a line of what it prints: the record as saved
    QTest::addRow("serial port as COMN")
        << QStringList{"set", "--com", "COM5"} << QStringList{"ComPort=5", "Arvik-60=1"}
        << "Serial port: COM5";
    QTest::addRow("serial port as N")
        << QStringList{"set", "--com", "12"} << QStringList{"ComPort=12"} << "Serial port: COM12";
    QTest::addRow("address") << QStringList{"set", "--host", "127.0.0.2", "--port", "4000"}
                             << QStringList{"HostStr=127.0.0.2", "Port=4000", "ComPort=97"}
                             << "Host: 127.0.0.2";
    // Turning Arvik-60 off must not forget the protocol: Protocol=1 stays, ready for the option to
    // be turned on again.
    QTest::addRow("options") << QStringList{"set", "--arvik60", "off", "--autoscan", "on"}
                             << QStringList{"Arvik-60=0", "Autoscan=1", "Protocol=1"}
                             << "Arvik-60: off";
}

// set changes what it is told and keeps the rest, as the dialog saves a record;
// the other network's section stays byte for byte; nothing talks to the controller.
void TestZorvexctl::set()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, saved);
    QFETCH(QString, shown);
    EndToEnd world(m_network);
    QVERIFY(world.prepare(
        "Dome AP", Dome({"ComPort=97", "Active=WiFi", kNetPort, "Arvik-60=1", "Protocol=1"})));
    const CtlResult result = RunCtl(args);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.lines().contains(shown), result.out.constData());
    QCOMPARE(world.sim.received().size(), 0);
    const QString after = world.windows.iniText();
    QVERIFY(after.toUtf8().startsWith(kOther));
    for (const QString &line : saved)
        QVERIFY2(after.contains(line + QStringLiteral("\r\n")), qPrintable(after));
    // Choosing another serial port doesn't make Serial the active interface; only the operations
    // that reach the controller change that.
    QVERIFY2(after.contains(QStringLiteral("Active=WiFi\r\n")), qPrintable(after));
}

// The rows come from RecordFields and not from a list of names, so a new key with an option gets
// its row by itself, with a value that fits its form.
void TestZorvexctl::setEachKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("given");  // the option's value as typed
    QTest::addColumn<QVariant>("shown"); // the same in the key's control
    // A value of each form, none of them the saved one below.
    const QList<std::tuple<SetForm, QString, QVariant>> forms = {
        {SetForm::Switch, "on", true},
        {SetForm::SerialPort, "7", "COM7"},
        {SetForm::Host, "127.0.0.3", "127.0.0.3"},
        {SetForm::NetworkPort, "4001", "4001"},
        {SetForm::Number, "42", 42},
    };
    // Keys without an option are left out, since set has no way to change them.
    for (const RecordField &field : RecordFields()) {
        if (field.option.isEmpty())
            continue;
        // One sample serves every field of its form, such as "on" for each switch. A form added to
        // SetForm needs a sample in the list above, as that is what gives its fields a row.
        for (const auto &[form, given, shown] : forms) {
            if (form == field.form)
                QTest::newRow(qPrintable(field.option)) << field.key << given << shown;
        }
    }
}

// Every key of the record that set takes, by its option: saved as the dialog
// saves it, the rest of the section kept, and printed as status prints it.
void TestZorvexctl::setEachKey()
{
    QFETCH(QString, key);
    QFETCH(QString, given);
    QFETCH(QVariant, shown);
    // The key was taken from RecordFields by the data function, so the search always stops at an
    // element and the result can be dereferenced.
    const RecordField &field =
        *std::find_if(RecordFields().cbegin(), RecordFields().cend(),
                      [&](const RecordField &row) { return row.key == key; });
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97", "Active=WiFi", kNetPort})));
    // The expected record is loaded before the command runs, while the file still has its first
    // contents, and then changed in memory by the field's own take, with the value as its control
    // would hold it. For a switch the terminal's "on" stands against true. Output and file are
    // then compared with what the same field makes of that record.
    IniFileStore before(QDir(world.windows.configDir()).filePath(QStringLiteral("Zorva.ini")));
    NetworkRecord expected = LoadNetworkRecord(before, QStringLiteral("Dome AP"));
    field.take(expected, shown);
    const CtlResult result = RunCtl({"set", QStringLiteral("--") + field.option, given});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.lines().contains(field.label + QStringLiteral(": ") + field.text(expected)),
             result.out.constData());
    const QString after = world.windows.iniText();
    QVERIFY(after.toUtf8().startsWith(kOther));
    // Looks for the key as the file spells it, with the value from the field's write, up to the
    // line end.
    QVERIFY2(
        after.contains(key + QLatin1Char('=') + *field.write(expected) + QStringLiteral("\r\n")),
        qPrintable(after));
    QVERIFY2(after.contains(QStringLiteral("Active=WiFi\r\n")), qPrintable(after));
    QCOMPARE(world.sim.received().size(), 0);
}

// The Arvik-60 option set from the terminal is the one swap reads.
void TestZorvexctl::setMakesSwapWork()
{
    EndToEnd world(m_network);
    // Protocol=0 is there so that the missing Arvik-60 key is the only reason left for the first
    // swap to be refused.
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97", "Active=WiFi", kNetPort, "Protocol=0"})));
    Place(world.sim, At::Tcp);
    const CtlResult refused = RunCtl({"swap", "--yes", "--json"});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.json().value(QStringLiteral("error"))[QStringLiteral("code")].toString(),
             QStringLiteral("not-arvik60"));
    // The refusal names the very command that is run next, so a user can copy it from the message.
    QVERIFY2(refused.err.contains("zorvexctl set --arvik60 on"), refused.err.constData());

    const CtlResult set = RunCtl({"set", "--arvik60", "on", "--json"});
    QCOMPARE(set.exitCode, 0);
    QCOMPARE(set.json().value(QStringLiteral("record"))[QStringLiteral("arvik60")].toBool(), true);
    // Covers both commands so far: neither the refused swap nor set may have sent anything. The
    // swap below is the first to reach the controller.
    QCOMPARE(world.sim.received().size(), 0);

    const CtlResult swap = RunCtl({"swap", "--yes"});
    QCOMPARE(swap.exitCode, 0);
    QCOMPARE(swap.lines(), QStringList({"Wi-Fi interface active: UDP", ""}));
    // The file began with Protocol=0, and the swap made it 1, the value that goes with UDP in the
    // output above.
    QVERIFY(world.windows.iniText().contains(QStringLiteral("Protocol=1\r\n")));
}

// Nothing remembered: status says so once (null), and test-com says which port
// it takes and why.
void TestZorvexctl::noPortRemembered()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({kNetPort})));
    const CtlResult status = RunCtl({"status", "--json"});
    QCOMPARE(status.exitCode, 0);
    // Null has to be there as a value in both places. A missing key would be undefined and fail,
    // and a number would look like a remembered port.
    QVERIFY(status.json().value(QStringLiteral("com")).isNull());
    QVERIFY(status.json().value(QStringLiteral("record"))[QStringLiteral("com")].isNull());

    Place(world.sim, At::Serial);
    const CtlResult test = RunCtl({"test-com"});
    QCOMPARE(test.exitCode, 0);
    // The note goes to standard error, so the first line of the output is still the operation's
    // own.
    QVERIFY2(test.err.contains("testing COM97, the first of the port list"), test.err.constData());
    QCOMPARE(test.lines().first(), QStringLiteral("Testing COM97"));
    QVERIFY(RunCtl({"test-com", "--quiet"}).err.isEmpty());
}

void TestZorvexctl::noNetwork_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addRow("status") << QStringList{"status"} << 3;
    QTest::addRow("probe, json") << QStringList{"probe", "--json"} << 3;
    // Naming the network replaces the lookup of the current one, so the command works, and saves
    // to that section, with no connection at all.
    QTest::addRow("test-com with --network")
        << QStringList{"test-com", "--network", "Dome AP"} << 0;
}

void TestZorvexctl::noNetwork()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    EndToEnd world(m_network);
    // The file still has a section for Dome AP, but with no current network nothing says which
    // section to use. That is why the rows without --network end with 3.
    QVERIFY(world.prepare("", Dome({"ComPort=97"})));
    const CtlResult result = RunCtl(args);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode == 3) {
        QVERIFY2(result.err.contains("not connected to a Wi-Fi network"), result.err.constData());
        QCOMPARE(world.sim.received().size(), 0);
        if (args.contains(QStringLiteral("--json")))
            QVERIFY(NothingRead(result.json(), "no-network"));
    } else {
        // The operation's log ends with a blank line, so an empty last line means it ran to its
        // end.
        QCOMPARE(result.lines().last(), QString());
        QVERIFY(world.windows.iniText().contains(QStringLiteral("Active=Serial")));
    }
}

// Exit status 4 stands for trouble with the settings file. A read-only file can be read but not
// saved to, while a folder in its place cannot even be read. Only the folder has a JSON row,
// because the null values NothingRead expects belong to settings that were never read.
void TestZorvexctl::settingsFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("args");
    QTest::addRow("read-only file, test-com") << "read-only" << QStringList{"test-com"};
    QTest::addRow("a folder, status") << "folder" << QStringList{"status"};
    QTest::addRow("a folder, test-com") << "folder" << QStringList{"test-com", "97"};
    QTest::addRow("a folder, test-com, json")
        << "folder" << QStringList{"test-com", "97", "--json"};
}

void TestZorvexctl::settingsFile()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, args);
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97"})));
    const QString path = QDir(world.windows.configDir()).filePath(QStringLiteral("Zorva.ini"));
    // Declared outside the branch so that it lives until the test ends, with the command running
    // in between. Being declared after world, it is also destroyed before it, while the file is
    // still there.
    std::unique_ptr<ReadOnlyFile> readOnly;
    // A folder of the same name cannot be opened as a file by any user, so this case needs no
    // skip, unlike the one below.
    if (kind == QLatin1String("folder")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
    } else {
        readOnly = std::make_unique<ReadOnlyFile>(path);
        // File permissions don't bind every account, root for one. The save would then succeed and
        // the row would fail for a reason that isn't the program's.
        if (!readOnly->isReadOnly())
            QSKIP("cannot make the settings file read-only here");
    }
    const QByteArray before = ReadAll(path);
    const CtlResult result = RunCtl(args);
    QCOMPARE(result.exitCode, 4);
    // Standard error is compared as bytes, so the path is encoded the way file names are on this
    // system.
    QVERIFY2(result.err.contains(QFile::encodeName(path)), result.err.constData());
    QCOMPARE(ReadAll(path), before);
    if (args.contains(QStringLiteral("--json")))
        QVERIFY(NothingRead(result.json(), "settings-unreadable"));
}

void TestZorvexctl::interrupted_data()
{
    QTest::addColumn<int>("signal");
    QTest::addRow("Ctrl+C") << SIGINT;
    QTest::addRow("SIGTERM") << SIGTERM;
}

void TestZorvexctl::interrupted()
{
    QFETCH(int, signal);
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97", "Active=WiFi"})));
    // A controller that never answers keeps the probe busy long enough for the signal to arrive in
    // the middle of it.
    ControllerSim::Faults silent;
    silent.silent = true;
    world.sim.setFaults(silent);
    const QByteArray before = world.windows.iniText().toUtf8();

    CtlProcess ctl({"test-com", "--json"});
    // Well inside the probe, which runs for seconds more against a silent
    // controller: the end must come well before that.
    QTRY_VERIFY_WITH_TIMEOUT(world.sim.count(ControllerSim::Link::Serial, "KWGv!") > 0, 10000);
    ctl.signal(signal);
    // Started after the signal is sent, so the time the program took to start and open the port
    // doesn't count against the 2 seconds.
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    const CtlResult result = ctl.finish();
    // One status for both rows. It is the 128 + 2 shells use for SIGINT; a process killed by
    // SIGTERM would show as 143, so the command must catch that signal and end by itself.
    QCOMPARE(result.exitCode, 130);
    QVERIFY2(sinceSignal.elapsed() < 2000, qPrintable(QString::number(sinceSignal.elapsed())));
    // Even when interrupted the command prints its JSON object, so a caller that parses the output
    // still gets an answer.
    QCOMPARE(result.json().value(QStringLiteral("ok")).toBool(true), false);
    QCOMPARE(world.windows.iniText().toUtf8(), before);
}

void TestZorvexctl::portHeldByAnotherProgramSaysWhy_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("plain") << false;
    QTest::newRow("json") << true;
}

// As in the window: after the operation's own lines, one line naming the device
// and why it could not be opened.
void TestZorvexctl::portHeldByAnotherProgramSaysWhy()
{
    QFETCH(bool, json);
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97"}), false, EndToEnd::SimCom));
    // COM97 in the folder of ports is a link. The holder opens what it points to, and the
    // program's message names that device too, so the link is resolved here. A link that leads
    // nowhere gives an empty path, hence the check.
    const QString link = QDir(world.windows.portsDir()).filePath(QStringLiteral("COM97"));
    const QString device = QFileInfo(link).canonicalFilePath();
    QVERIFY(!device.isEmpty());
    const QString path = QDir(world.windows.configDir()).filePath(QStringLiteral("Zorva.ini"));
    const QByteArray before = ReadAll(path);

    // Held by another serial program, which opens the device by its own name.
    QProcess holder;
    holder.start(QStringLiteral(PORT_HOLDER), {device});
    // Waits for the holder's word before the command starts; otherwise the command might open the
    // port first and the test would depend on timing.
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
    // Taken while the holder runs, because QProcess gives 0 once the process has ended.
    const qint64 holderPid = holder.processId();
    QStringList args{QStringLiteral("test-com")};
    if (json)
        args << QStringLiteral("--json");
    const CtlResult result = RunCtl(args);
    // The holder leaves when its input is closed. That comes only after RunCtl has returned, so
    // the port was held for the whole command.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));

    QVERIFY2(!result.crashed, result.err.constData());
    QCOMPARE(result.exitCode, 1);
    // Test COMx's own lines, then why: the holder named, and what to do.
    const QStringList log =
        json ? result.json().value(QStringLiteral("log")).toVariant().toStringList()
             : result.lines();
    QCOMPARE(log.mid(0, 4), (QStringList{"Testing COM97", "", "Device not found", ""}));
    // Four lines of the operation and a single explanation: a reason repeated for each try at
    // opening the port would make the log longer than 5.
    QCOMPARE(log.size(), 5);
    const QString why = QStringLiteral("%1 is in use by zorvex-portholder (process %2) - close "
                                       "that program")
                            .arg(device)
                            .arg(holderPid);
    // Only the beginning is compared, so the message may go on after the advice.
    QVERIFY2(log.last().startsWith(why), qPrintable(log.last()));
    if (json)
        QCOMPARE(result.json().value(QStringLiteral("ok")).toBool(), false);
    QCOMPARE(ReadAll(path), before); // nothing found, nothing saved
}

void TestZorvexctl::portThatDoesNotOpen_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines"); // the command's own, before the note
    QTest::addColumn<bool>("interrupt");    // Ctrl+C while the open waits

    QTest::newRow("test-com says why and ends")
        << QStringList{"test-com"} << QStringList{"Testing COM97", "", "Device not found", ""}
        << false;
    // With the network side not listening and the one serial device stuck, this row shows that a
    // stalled open costs Test All that port only: it still writes its closing lines.
    QTest::newRow("test-all goes on to the end") << QStringList{"test-all"}
                                                 << QStringList{"Testing Wi-Fi interface",
                                                                "",
                                                                "Wi-Fi connection not found",
                                                                "Check Settings and try again",
                                                                "",
                                                                "Testing COM ports...",
                                                                "",
                                                                "Testing COM97",
                                                                "",
                                                                "No active serial connection",
                                                                ""}
                                                 << false;
    // The lines are left empty because portThatDoesNotOpen returns before it compares them when it
    // interrupts.
    QTest::newRow("Ctrl+C ends it") << QStringList{"test-com"} << QStringList() << true;
}

// A device whose open never returns (the stand-in StalledOpen holds it): the
// open is given up, the log says so with the likely cause, the command goes on
// and ends; Ctrl+C ends it at once.
void TestZorvexctl::portThatDoesNotOpen()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    QFETCH(bool, interrupt);
    if (!qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("stalledopen")))
        QSKIP("needs the stand-in for an open that never returns (not in sanitizer builds)");
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97", kNetPort}), false));
    const QString device =
        QFileInfo(QDir(world.windows.portsDir()).filePath(QStringLiteral("COM97")))
            .canonicalFilePath();
    QVERIFY(!device.isEmpty());
    qputenv("ZORVEX_STALLED_OPEN", QFile::encodeName(device));
    // A failed QVERIFY or QCOMPARE returns from the function at once, so the variable is cleared
    // by a guard; left behind, it would reach the commands of later tests.
    const auto unset = qScopeGuard([] { qunsetenv("ZORVEX_STALLED_OPEN"); });

    CtlProcess ctl(args);
    if (interrupt) {
        // The text shows that the open is already stuck, so Ctrl+C arrives during the wait and not
        // before it.
        QVERIFY(ctl.waitForError("an open that never returns", 30000));
        ctl.signal(SIGINT);
        const CtlResult result = ctl.finish(30000);
        QCOMPARE(result.exitCode, 130);
        return;
    }
    // Allows for more than the 5 seconds after which the program gives the open up, as Test All
    // has its Wi-Fi part to go through first.
    const CtlResult result = ctl.finish(60000);
    QVERIFY2(!result.crashed, result.err.constData());
    QCOMPARE(result.exitCode, 1);
    // Test COMx opens three times; the device is given up once, and said once.
    QCOMPARE(result.err.count("an open that never returns"), 1);
    const QStringList log = result.lines();
    QCOMPARE(log.mid(0, lines.size()), lines);
    // The explanation is the one line beyond the command's own, which the row lists without it.
    QCOMPARE(log.size(), lines.size() + 1);
    const QString why = QStringLiteral("%1 did not open within 5 seconds: the device does not "
                                       "answer")
                            .arg(device);
    QVERIFY2(log.last().startsWith(why), qPrintable(log.last()));
}

void TestZorvexctl::portNotOnThisComputer_data()
{
    QTest::addColumn<bool>("withPorts");
    QTest::newRow("others are there") << true;
    QTest::newRow("none is there") << false;
}

// A port that is not there is named so, with the ports that are.
void TestZorvexctl::portNotOnThisComputer()
{
    QFETCH(bool, withPorts);
    EndToEnd world(m_network);
    // COM98 is remembered and absent in both rows. A port of 0 leaves the world with no serial
    // port at all.
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=98"}), false, withPorts ? 97 : 0));
    if (withPorts)
        QVERIFY(world.windows.addPort(QStringLiteral("COM5")));
    // One JSON run is enough here; the plain form of this message is covered by the rows of
    // commands() that use COM98.
    const CtlResult result = RunCtl({"test-com", "--json"});
    QCOMPARE(result.exitCode, 1);
    const QStringList log = result.json().value(QStringLiteral("log")).toVariant().toStringList();
    QCOMPARE(log.mid(0, 4), (QStringList{"Testing COM98", "", "Device not found", ""}));
    QCOMPARE(log.size(), 5);
    // COM5 is added after COM97 and yet named first, so the message has to list the ports in order
    // and not as they were added.
    const QString why = withPorts ? QStringLiteral("COM98 is not on this computer (its serial "
                                                   "ports: COM5, COM97) - ")
                                  : QStringLiteral("COM98 is not on this computer, which has no "
                                                   "serial port now - ");
    QVERIFY2(log.last().startsWith(why), qPrintable(log.last()));
}

void TestZorvexctl::twoAtOnce()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97"})));
    // While the simulator is silent, the first command stays inside its operation and keeps the
    // lock, which leaves time to start the others.
    ControllerSim::Faults silent;
    silent.silent = true;
    world.sim.setFaults(silent);

    CtlProcess first({"test-com"});
    // A command that has reached the controller must already have the lock. Starting the second
    // one earlier could let it win the race.
    QTRY_VERIFY_WITH_TIMEOUT(world.sim.count(ControllerSim::Link::Serial, "KWGv!") > 0, 10000);

    // --no-wait: out at once, saying why.
    const CtlResult refused = RunCtl({"test-com", "--no-wait", "--json"});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("another program is talking to the controller"),
             refused.err.constData());
    // Busy is found out before the settings are read, which is why the values are null here and
    // not those of the file.
    QVERIFY(NothingRead(refused.json(), "busy"));

    // Without it, the second waits for the first and then runs.
    CtlProcess second({"test-com"});
    QVERIFY(second.waitForError("waiting for another program", 5000));
    // The message alone doesn't prove that it waits; it must also still be running and not have
    // given up.
    QVERIFY(second.running());
    // The first dies without a word: the kernel drops its lock, and the
    // second takes it over.
    world.sim.setFaults({}); // the controller answers from now on
    // SIGKILL can't be caught, so the first command has no chance to release anything itself. The
    // simulator was made to answer before this, so the second finds it ready as soon as it gets
    // the lock.
    first.signal(SIGKILL);
    QVERIFY(first.finish().crashed);
    const CtlResult after = second.finish();
    QCOMPARE(after.exitCode, 0);
    // After "Testing COM97" and a blank line the result is the third entry. value() gives an empty
    // string when the list is shorter, so the comparison fails instead of the test crashing.
    QCOMPARE(after.lines().value(2), QStringLiteral("Zorvex active on COM97"));
    QVERIFY(world.windows.iniText().contains(QStringLiteral("Active=Serial")));
}

// While switch waits for its answer nothing is sent, so nobody waits for it:
// the lock is taken after the Yes, as the window takes it.
void TestZorvexctl::questionHoldsNoLock()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97", "Active=Serial", kNetPort})));
    // A bare QProcess, because the answer must be held back while another command runs; RunCtl
    // takes its input up front and returns only at the end.
    QProcess asking;
    asking.setProgram(QStringLiteral(ZORVEXCTL_PROGRAM));
    asking.setArguments({"switch"});
    asking.start();
    QByteArray err;
    // The condition is evaluated again and again, and each read empties the buffer, so the text is
    // collected in err or a question split over two reads would be missed. The second half ends
    // the wait early when the program stops without asking, and the next check then shows what it
    // said.
    QTRY_VERIFY_WITH_TIMEOUT((err += asking.readAllStandardError()).contains("[y/N]") ||
                                 asking.state() == QProcess::NotRunning,
                             20000);
    QVERIFY2(asking.state() == QProcess::Running, err.constData());

    // With --no-wait this would end with 1 if the waiting switch held the lock, so exit code 0 is
    // the proof that it doesn't.
    const CtlResult meanwhile = RunCtl({"test-com", "--no-wait"});
    QCOMPARE(meanwhile.exitCode, 0);
    QVERIFY2(!meanwhile.err.contains("another program"), meanwhile.err.constData());

    asking.write("n\n");
    asking.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(asking.state() == QProcess::NotRunning, 20000);
    QCOMPARE(asking.exitCode(), 1);
    // Adds what came after the last poll, since the refusal is written only once the answer has
    // been read.
    err += asking.readAllStandardError();
    QVERIFY2(err.contains("not confirmed"), err.constData());
}

void TestZorvexctl::windowThenCommandLine()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97", kNetPort})));

    // zorvexctl finds the controller and saves; the window loads what it saved.
    QCOMPARE(RunCtl({"test-com"}).exitCode, 0);
    // The windows are made only after the command has ended, so the values checked next can have
    // come only from the file it saved.
    world.createWindows();
    QCOMPARE(world.windows.state.ActiveInterface, aiSerial);
    QCOMPARE(world.windows.settings()->cbComPort->currentText(), QStringLiteral("COM97"));

    // The window switches to Wi-Fi and saves; zorvexctl reads that.
    world.windows.prompts.answers = {true};
    // From here the simulated controller is on Wi-Fi, so the window's test finds it there and the
    // active interface changes from Serial.
    world.sim.setActiveInterface(ControllerSim::Interface::WiFi);
    world.windows.settings()->bTestWiFiClick();
    QCOMPARE(world.windows.state.ActiveInterface, aiWiFi);
    // Closing the settings form is what saves the record, so it has to come before zorvexctl reads
    // the file.
    QVERIFY(world.windows.settings()->FormClose());
    const CtlResult status = RunCtl({"status", "--json"});
    QCOMPARE(status.json().value(QStringLiteral("interface")).toString(), QStringLiteral("wifi"));
    QVERIFY(world.windows.iniText().toUtf8().startsWith(kOther));
    world.windows.destroy();
}

void TestZorvexctl::windowAndCommandLineAtOnce()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", Dome({"ComPort=97", kNetPort})));
    world.createWindows();

    // While the window's Test COMx runs (it holds the operation lock to the end
    // of its busy state), one zorvexctl refuses to wait and one waits.
    bool during = false;
    // Noted inside the timer's callback, because by the time the click returns the operation is
    // over and the state says so.
    bool windowBusy = false;
    CtlResult refused;
    std::unique_ptr<CtlProcess> waiting;
    // bTestCOMClick below doesn't return until its operation is done, but handles events
    // meanwhile, so this fires in the middle of it. RunCtl is called right there, and the waiting
    // command is kept in a pointer outside to be finished later.
    QTimer::singleShot(300, this, [&] {
        during = true;
        windowBusy = world.windows.state.OperationRunning;
        refused = RunCtl({"test-wifi", "--no-wait"});
        waiting = std::make_unique<CtlProcess>(QStringList{"test-com"});
        waiting->waitForError("waiting for another program", 5000);
    });
    world.windows.settings()->bTestCOMClick();
    // If the operation took less than 300 ms, the callback has not run yet and there is nothing to
    // compare; this check stops the test before it uses the results.
    QVERIFY(during);
    QVERIFY(windowBusy);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("another program is talking to the controller"),
             refused.err.constData());

    // The waiting one runs once the window is done; its save and the window's
    // leave one whole record, and the other network's section as it was.
    const CtlResult after = waiting->finish();
    QCOMPARE(after.exitCode, 0);
    QVERIFY2(after.err.contains("waiting for another program"), after.err.constData());
    // Closed after the command has ended, so the window's save comes last, on top of a file that
    // changed while the window was open.
    QVERIFY(world.windows.settings()->FormClose());
    const QString text = world.windows.iniText();
    QVERIFY(text.toUtf8().startsWith(kOther));
    // Counts and doesn't just search: a second section or a repeated key would show that one save
    // was added beside the other instead of replacing it.
    QCOMPARE(text.count(QStringLiteral("[Dome AP]")), 1);
    QCOMPARE(text.count(QStringLiteral("Active=Serial")), 1);
    QCOMPARE(text.count(QStringLiteral("ComPort=97")), 1);
    world.windows.destroy();
}

// The window tests create widgets, which need a QApplication, so the macro for programs without a
// GUI would not do here.
QTEST_MAIN(TestZorvexctl)
#include "tst_zorvexctl.moc"
