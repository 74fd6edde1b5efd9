/*
 * Starts a command-line program under Wine and judges it by its exit status, its JSON and its text
 * output. The prefix, the simulator and the COM port mapping are built once and shared by the
 * tests, while the settings file and the simulator's state are reset before each row. A test
 * adjusts that state, calls doctor(), and picks the returned Run apart by check id. Changes to the
 * prefix itself, such as variables and an installed DLL, last from one test to the next, so the
 * order of the tests matters.
 */
#include "WinePrefix.h"

#include "FileBytes.h"

#include "tools/ControllerSim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

// zorvexctl.exe doctor, the deployed Windows program under Wine in a prefix of
// its own: the settings folder and file, the remembered COM port (which Wine
// maps onto the simulator's pseudo-terminal), the route to 127.0.0.1 and one
// presence probe, each with its verdict and remedy, in JSON and as lines, with
// the exit status of Linux (0 all passed, 1 something failed). What Wine cannot
// produce (problem codes, Bluetooth links, other adapters) is in
// tests/host/tst_windowschecks.
class TestWindowsDoctor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void allPassed();
    void linesAndReport();
    void failed_data();
    void failed();
    void probe_data();
    void probe();
    void noNetworkName();
    // Qt Test runs the slots in the order they are declared, so this pair has to stay below the
    // tests that count on Wine having no Wi-Fi adapter.
    void wifiReasons_data();
    void wifiReasons();

private:
    // The output is kept both parsed and raw: a test with --json reads json, one without it reads
    // lines, and err goes into failure messages.
    struct Run
    {
        // -1 also stands for a run that did not finish, so it matches neither expected status, 0
        // or 1.
        int exitCode = -1;
        QJsonObject json;
        QStringList lines;
        QByteArray out;
        QByteArray err;
    };
    Run doctor(const QStringList &arguments);
    QString iniPath() const;
    QString windowsPath(const QString &linuxPath) const;
    bool startHolder(QProcess &holder, const QString &mode, const QString &target);

    WinePrefix m_wine{QStringLiteral(ZORVEX_TEST_PREFIX)};
    ControllerSim m_sim;
    QString m_ctl = QStringLiteral(ZORVEX_WINDOWS_DEPLOY "/zorvexctl.exe");
    QTemporaryDir m_scratch;
};

namespace {

// The number is repeated by hand in the settings init() writes (ComPort=5) and in the "COM5" texts
// and ids below; change them together.
constexpr int kCom = 5;
// Names the section init() writes, so the checks have a record to work on although Wine is
// connected to no Wi-Fi network.
const QStringList kNetwork{QStringLiteral("--network"), QStringLiteral("Dome AP")};

// Gives an empty object when no check has this id. Its fields then read as empty strings and
// false, so a test looking for a non-empty text fails instead of crashing.
QJsonObject CheckOf(const QJsonObject &json, const QString &id)
{
    for (const QJsonValue &check : json.value(QStringLiteral("checks")).toArray()) {
        if (check[QStringLiteral("id")].toString() == id)
            return check.toObject();
    }
    return {};
}

// Keeps the order of the JSON array, so comparing with kAllIds tests the order of the checks as
// well as their presence.
QStringList IdsOf(const QJsonObject &json)
{
    QStringList ids;
    for (const QJsonValue &check : json.value(QStringLiteral("checks")).toArray())
        ids << check[QStringLiteral("id")].toString();
    return ids;
}

// A check whose "ok" is missing or not a boolean counts as failed too, because toBool() then gives
// false.
QStringList FailedIds(const QJsonObject &json)
{
    QStringList ids;
    for (const QJsonValue &check : json.value(QStringLiteral("checks")).toArray()) {
        if (!check[QStringLiteral("ok")].toBool())
            ids << check[QStringLiteral("id")].toString();
    }
    return ids;
}

// Wine lists no Wi-Fi adapter: the Wi-Fi checks end at that one.
const QStringList kAllIds{"wifi.service",      "wifi.adapter",  "settings.folder", "settings.file",
                          "settings.encoding", "settings.busy", "settings.lock",   "serial.COM5",
                          "network.address",   "network.route"};
// The order counts: wifiReasons() takes the front part of this list as the checks expected when
// the Wi-Fi checks end at a failing one.
const QStringList kWifiIds{"wifi.service", "wifi.adapter", "wifi.radio", "wifi.connected",
                           "wifi.location"};

} // namespace

void TestWindowsDoctor::initTestCase()
{
    // A failure in this function keeps Qt Test from running the test functions, so a missing build
    // gives one clear message instead of a row of failures.
    QVERIFY2(QFile::exists(m_ctl), "no deployed Windows program: bash scripts/build-windows.sh");
    QString error;
    QVERIFY2(m_wine.create(&error), qPrintable(error));

    // Has to come before mapComPort(), which needs the device the simulator opens here.
    QVERIFY(m_sim.startSerial(m_scratch.path(), kCom));
    QVERIFY(m_sim.startTcp());
    QVERIFY(m_wine.mapComPort(kCom, m_sim.serialDevice()));
    // Mapping and registry entry go together: the tests expect COM5 both to be listed by Windows
    // and to open.
    QVERIFY(
        m_wine.addRegistryPort(QStringLiteral("\\Device\\ZorvexTest0"), QStringLiteral("COM5")));
}

// Runs after the last test, so the check covers what the whole run has left in the prefix.
void TestWindowsDoctor::cleanupTestCase()
{
    QString error;
    QVERIFY2(m_wine.knowsNoMachinePort(&error), qPrintable(error));
}

// Qt Test calls this before each test function and before each data row, so a row may spoil the
// settings or switch the simulator without affecting the next.
void TestWindowsDoctor::init()
{
    QDir().mkpath(QFileInfo(iniPath()).path());
    // Gives back the write permission a read-only row takes away, without which the write below
    // would fail. The result is not checked, as there may be no file yet on the first call.
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    // [Other] comes first with a different port, so a program that took the wrong section would
    // report COM4 and fail the tests. %1 becomes the TCP port the simulator listens on, and the
    // text is pure ASCII, which allPassed() expects the encoding check to say.
    QVERIFY(WriteAll(iniPath(), QStringLiteral("[Other]\r\nComPort=4\r\n[Dome AP]\r\nComPort=5\r\n"
                                               "Active=Serial\r\nHostStr=127.0.0.1\r\nPort=%1\r\n")
                                    .arg(m_sim.tcpPort())
                                    .toLatin1()));
    // With Serial active the simulator leaves TCP requests unanswered; probe() switches to WiFi
    // for the row that expects an answer.
    m_sim.setActiveInterface(ControllerSim::Interface::Serial);
    m_sim.setProtocol(ControllerSim::Protocol::Tcp);
    // allPassed() requires that nothing was received and probe() that something was; bytes left
    // from an earlier test would falsify both.
    m_sim.clearReceived();
}

// A Linux path, for the test's own reading and writing. It goes through windowsPath() before it is
// handed to a Windows program.
QString TestWindowsDoctor::iniPath() const
{
    return m_wine.appDataFolder() + QStringLiteral("/Tarvelle/Zorvex/Zorva.ini");
}

// Wine maps drive Z: to the Linux root. On Linux toNativeSeparators() leaves the slashes as they
// are, so /tmp/report.txt becomes Z:/tmp/report.txt, which Windows file functions accept.
QString TestWindowsDoctor::windowsPath(const QString &linuxPath) const
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(linuxPath);
}

TestWindowsDoctor::Run TestWindowsDoctor::doctor(const QStringList &arguments)
{
    const WineResult result = m_wine.run(m_ctl, QStringList{QStringLiteral("doctor")} + arguments);
    Run run;
    run.exitCode = result.finished ? result.exitCode : -1;
    // Output that is not JSON, as in a run without --json, gives an empty object here, not an
    // error.
    run.json = QJsonDocument::fromJson(result.out.trimmed()).object();
    run.lines = result.lines();
    run.out = result.out;
    run.err = result.err;
    return run;
}

// Another Windows program of the prefix holding a lock file, until the holder
// process is killed. (Wine grants a second open of a port that another program
// holds, so a port in use is shown through tests/host/tst_windowschecks.)
bool TestWindowsDoctor::startHolder(QProcess &holder, const QString &mode, const QString &target)
{
    // Wine programs see each other's locks only within one prefix, so the holder needs the same
    // environment as the program under test.
    holder.setProcessEnvironment(m_wine.environment());
    holder.start(QStringLiteral("wine"),
                 {QStringLiteral(ZORVEX_WINDOW_TOOL), mode, target, QStringLiteral("600000")});
    // Waits up to two minutes for the tool to report that it has the lock; going on earlier would
    // let the doctor run while the file is still free. It is false too when the tool ends or
    // prints something else first.
    return holder.waitForReadyRead(120000) && holder.readAllStandardOutput().trimmed() == "held";
}

void TestWindowsDoctor::allPassed()
{
    const Run run = doctor(QStringList{QStringLiteral("--json")} + kNetwork);
    QVERIFY2(run.exitCode == 0, qPrintable(FailedIds(run.json).join(' ')));
    QCOMPARE(run.json.value(QStringLiteral("ok")).toBool(), true);
    QCOMPARE(IdsOf(run.json), kAllIds);
    for (const QJsonValue &check : run.json.value(QStringLiteral("checks")).toArray()) {
        QVERIFY(!check[QStringLiteral("found")].toString().isEmpty());
        // A missing key would be undefined, which isNull() does not accept: a passed check has to
        // carry "remedy" with an explicit null.
        QVERIFY(check[QStringLiteral("remedy")].isNull());
    }
    // Wine has no Wi-Fi adapter: the record was named, so that does not count.
    QVERIFY(CheckOf(run.json, "wifi.adapter")[QStringLiteral("found")].toString().contains(
        QStringLiteral("not needed: network given on the command line")));
    QVERIFY(CheckOf(run.json, "settings.encoding")[QStringLiteral("found")].toString().contains(
        QStringLiteral("plain ASCII text")));
    // Wine's ports are no Plug and Play devices: the check says where to look.
    const QString port = CheckOf(run.json, "serial.COM5")[QStringLiteral("found")].toString();
    QVERIFY2(port.startsWith(QStringLiteral("COM5 (the remembered port) is a serial port Windows "
                                            "lists, provided by no Plug and Play device (Device "
                                            "Manager > Ports (COM & LPT) shows what it is)")),
             qPrintable(port));
    QVERIFY2(port.endsWith(QStringLiteral("; it opens")), qPrintable(port));
    QVERIFY(CheckOf(run.json, "network.route")[QStringLiteral("found")].toString().startsWith(
        QStringLiteral("127.0.0.1 is this computer")));
    QVERIFY(m_sim.received().isEmpty()); // nothing is sent without --probe
}

void TestWindowsDoctor::linesAndReport()
{
    const QString report = m_scratch.filePath(QStringLiteral("report.txt"));
    // The report lies outside the drive C: of the prefix, so the program gets it as a Z: path and
    // the test reads it back by its Linux path.
    const Run run = doctor(kNetwork + QStringList{QStringLiteral("--report"), windowsPath(report)});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // One line per check and nothing else, no heading or summary. It also keeps at(i) in range
    // below, since a failed comparison leaves the function.
    QCOMPARE(run.lines.size(), kAllIds.size());
    for (int i = 0; i < kAllIds.size(); ++i)
        QVERIFY2(run.lines.at(i).startsWith(QStringLiteral("[ok] ") + kAllIds.at(i) + ": "),
                 qPrintable(run.lines.at(i)));

    // Splitting makes contains() compare whole lines, so the indentation counts and "ComPort=5"
    // inside a longer line would not do.
    const QStringList written = QString::fromUtf8(ReadAll(report)).split(QLatin1Char('\n'));
    for (const QString &line :
         {QStringLiteral("Program: zorvexctl " ZORVEX_VERSION), QStringLiteral("Port list:"),
          QStringLiteral("    COM5"), QStringLiteral("Network: Dome AP"),
          QStringLiteral("    ComPort=5")})
        QVERIFY2(written.contains(line), qPrintable(line + " not in:\n" + written.join('\n')));
    // The report marks a passed check with a tick where the console line has "[ok]"; the text
    // after it is the same.
    QVERIFY(written.contains(QStringLiteral("\u2713 serial.COM5: COM5 (the remembered port) is a "
                                            "serial port Windows lists, provided by no Plug and "
                                            "Play device (Device Manager > Ports (COM & LPT) shows "
                                            "what it is); it opens")));
}

// "state" picks the set-up in failed(), "failed" is the complete list of failing checks in order,
// and "id" is the one whose texts are examined. A state that failed() does not know changes
// nothing, so such a row would fail on the exit status.
void TestWindowsDoctor::failed_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("remedy");

    QTest::newRow("remembered port not on this computer")
        << "remember COM9" << QStringList{"serial.COM9"} << "serial.COM9"
        << "COM9 (the remembered port) is not among the serial ports Windows lists"
        << "Device Manager > Ports (COM & LPT) shows each adapter's COM number";
    QTest::newRow("settings file with a UTF-8 byte-order mark")
        << "utf-8 mark" << QStringList{"settings.encoding"} << "settings.encoding"
        << "starts with a UTF-8 byte-order mark, which Windows does not honour"
        << "Save as with the encoding ANSI or UTF-16 LE";
    QTest::newRow("settings file read-only")
        << "read-only" << QStringList{"settings.file"} << "settings.file"
        << "is marked read-only"
        << "clear Read-only";
    QTest::newRow("settings file larger than the program saves into")
        << "too large" << QStringList{"settings.file"} << "settings.file"
        << "bytes, more than the 4194304 the utility saves into"
        << "remove the sections of networks you no longer use";
    // This state makes two checks fail, but a row examines the texts of one, hence two rows with
    // the same state and list.
    QTest::newRow("another program talking to the controller")
        << "lock busy" << QStringList{"settings.busy", "serial.COM5"} << "settings.busy"
        << "Zorva.ini.busy is locked by another program: it is talking to the controller"
        << "wait for it to finish";
    // The remembered port may be that program's: it is not opened meanwhile.
    QTest::newRow("port not opened while another program talks to the controller")
        << "lock busy" << QStringList{"settings.busy", "serial.COM5"} << "serial.COM5"
        << "; not opened: a program is talking to the controller now"
        << "run the check again when that program has finished";
}

void TestWindowsDoctor::failed()
{
    QFETCH(QString, state);
    QFETCH(QStringList, failed);
    QFETCH(QString, id);
    QFETCH(QString, found);
    QFETCH(QString, remedy);

    QProcess holder;
    // QVERIFY and QCOMPARE return from the function on failure, so the clean-up hangs on the
    // scope. The guard is declared after holder and therefore runs before holder is destroyed.
    const auto cleanUp = qScopeGuard([&] {
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            // Without the wait the next row could start while the holder still has the lock.
            holder.waitForFinished();
        }
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    });
    QByteArray settings = ReadAll(iniPath());
    if (state == QLatin1String("lock busy"))
        QVERIFY(startHolder(holder, QStringLiteral("lock"), windowsPath(iniPath() + ".busy")));
    // The section name in the search text ties the change to the Dome AP record. The check's id
    // follows the port and becomes serial.COM9.
    if (state == QLatin1String("remember COM9"))
        settings.replace("[Dome AP]\r\nComPort=5", "[Dome AP]\r\nComPort=9");
    if (state == QLatin1String("utf-8 mark"))
        settings.prepend("\xEF\xBB\xBF");
    if (state == QLatin1String("too large")) {
        settings += "[Padding]\r\n";
        // "Line0=", 1000 letters and the line end make 1008 bytes, so about 4150 lines bring the
        // file just past 4194304 bytes. The padding has a section of its own, which leaves the
        // Dome AP record as it was.
        for (int i = 0; settings.size() <= 4 * 1024 * 1024; ++i)
            settings += "Line" + QByteArray::number(i) + '=' + QByteArray(1000, 'p') + "\r\n";
    }
    QVERIFY(WriteAll(iniPath(), settings));
    // Has to follow the write above, which needs the permission removed here. Wine shows a file
    // without write permission as read-only to Windows programs.
    if (state == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup));

    const Run run = doctor(QStringList{QStringLiteral("--json")} + kNetwork);
    QVERIFY2(run.exitCode == 1, run.err.constData());
    QCOMPARE(run.json.value(QStringLiteral("ok")).toBool(), false);
    // The whole list is compared, so a further check failing as a side effect fails the row too.
    // Joined, both lists appear in full in the message.
    QCOMPARE(FailedIds(run.json).join(' '), failed.join(' '));
    const QJsonObject check = CheckOf(run.json, id);
    QVERIFY2(check[QStringLiteral("found")].toString().contains(found),
             qPrintable(check[QStringLiteral("found")].toString()));
    QVERIFY2(check[QStringLiteral("remedy")].toString().contains(remedy),
             qPrintable(check[QStringLiteral("remedy")].toString()));
}

void TestWindowsDoctor::probe_data()
{
    QTest::addColumn<bool>("onWifi");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("found");
    // The expected text stops before the port number, which is known only once the simulator runs;
    // probe() therefore compares with startsWith().
    QTest::newRow("answers") << true << 0 << "the controller answers over TCP at 127.0.0.1, port ";
    QTest::newRow("silent") << false << 1 << "no controller answered over TCP at 127.0.0.1, port ";
}

void TestWindowsDoctor::probe()
{
    QFETCH(bool, onWifi);
    QFETCH(int, exitCode);
    QFETCH(QString, found);
    m_sim.setActiveInterface(onWifi ? ControllerSim::Interface::WiFi
                                    : ControllerSim::Interface::Serial);
    const Run run =
        doctor(QStringList{QStringLiteral("--json"), QStringLiteral("--probe")} + kNetwork);
    QVERIFY2(run.exitCode == exitCode, run.err.constData());
    // --probe adds one check at the end and leaves the others and their order unchanged.
    QCOMPARE(IdsOf(run.json), kAllIds + QStringList{"network.probe.tcp"});
    const QJsonObject check = CheckOf(run.json, QStringLiteral("network.probe.tcp"));
    QCOMPARE(check[QStringLiteral("ok")].toBool(), onWifi);
    QVERIFY2(check[QStringLiteral("found")].toString().startsWith(found),
             qPrintable(check[QStringLiteral("found")].toString()));
    // Holds for the silent row too: the request did reach the simulator, so the missing answer is
    // not a connection that was never made.
    QVERIFY(m_sim.count(ControllerSim::Link::Tcp, "KWGv!") > 0);
}

// Without --network the connected network's record is checked; Wine lists no
// Wi-Fi adapter, so there is none, and the address checks say where to look.
void TestWindowsDoctor::noNetworkName()
{
    const Run run = doctor({QStringLiteral("--json")});
    QVERIFY2(run.exitCode == 1, run.err.constData());
    // The route check below has no address to test, yet it is not in this list: it points to
    // wifi.adapter, so one cause gives one failure.
    QCOMPARE(FailedIds(run.json).join(' '), QStringLiteral("wifi.adapter"));
    const QJsonObject wifi = CheckOf(run.json, QStringLiteral("wifi.adapter"));
    QVERIFY(wifi[QStringLiteral("found")].toString().contains(QStringLiteral("no Wi-Fi adapter")));
    QVERIFY(wifi[QStringLiteral("remedy")].toString().contains(QStringLiteral("--network NAME")));
    QVERIFY(CheckOf(run.json, QStringLiteral("network.route"))[QStringLiteral("found")]
                .toString()
                .contains(QStringLiteral("see wifi.adapter")));
}

// Each reason Native Wifi gives for withholding the name, from the stand-in
// wlanapi.dll, is its own check with the cause and the fix. Last: the stand-in
// stays in the prefix.
void TestWindowsDoctor::wifiReasons_data()
{
    QTest::addColumn<QString>("ssid"); // what the interface is connected to; a fault comes first
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("id"); // the check that fails; empty: none
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("remedy");

    QTest::newRow("connected") << "Dome AP"
                               << ""
                               << ""
                               << "connected to \"Dome AP\""
                               << "";
    QTest::newRow("location access withheld")
        << "Dome AP"
        << "location-off"
        << "wifi.location"
        << "Windows keeps the Wi-Fi network's name from desktop apps while location access is off"
        << "\"Let desktop apps access your location\"";
    QTest::newRow("service stopped")
        << "Dome AP"
        << "service-stopped"
        << "wifi.service"
        << "The WLAN AutoConfig service (wlansvc), which tells programs the Wi-Fi network, is not "
           "running"
        << "set its Startup type to Automatic and click Start";
    QTest::newRow("no adapter") << "Dome AP"
                                << "no-adapter"
                                << "wifi.adapter"
                                << "Windows lists no Wi-Fi adapter on this computer"
                                << "Device Manager > Network adapters";
    QTest::newRow("radio off") << "Dome AP"
                               << "radio-off"
                               << "wifi.radio"
                               << "Wi-Fi is turned off on this computer"
                               << "Turn Wi-Fi on";
    QTest::newRow("not connected") << ""
                                   << ""
                                   << "wifi.connected"
                                   << "This computer's Wi-Fi is not connected to a network"
                                   << "choose the controller's network";
    QTest::newRow("another error") << "Dome AP"
                                   << "error:1168"
                                   << "wifi.connected"
                                   << "failed with error 1168"
                                   << "WLAN AutoConfig";
}

void TestWindowsDoctor::wifiReasons()
{
    QFETCH(QString, ssid);
    QFETCH(QString, fault);
    QFETCH(QString, id);
    QFETCH(QString, found);
    QFETCH(QString, remedy);
    QVERIFY(
        m_wine.installNativeDll(QStringLiteral(ZORVEX_WLAN_STANDIN), QStringLiteral("wlanapi")));
    // Both variables are set in each row, empty ones included, because m_wine keeps them and an
    // earlier row's fault would otherwise carry over.
    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_FAULT"), fault);
    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_SSID"), ssid);

    const Run run = doctor({QStringLiteral("--json")});
    QVERIFY2(run.exitCode == (id.isEmpty() ? 0 : 1), run.err.constData());
    // For the connected row id is empty, and so is an empty list joined, so the same comparison
    // covers success and failure.
    QVERIFY2(FailedIds(run.json).join(' ') == id, QByteArray(run.out + run.err).constData());
    const QStringList ids = IdsOf(run.json);
    // The passing row has no failing check to look at, so it examines the one that names the
    // network.
    const QString shown = id.isEmpty() ? QStringLiteral("wifi.connected") : id;
    // The ids before settings.folder are the Wi-Fi checks, which end at the failing one. For
    // "radio off" wifi.radio has index 2, so the first three are expected: service, adapter,
    // radio. The connected row expects the full list.
    QCOMPARE(ids.mid(0, ids.indexOf(QStringLiteral("settings.folder"))),
             kWifiIds.mid(0, id.isEmpty() ? kWifiIds.size() : kWifiIds.indexOf(id) + 1));
    const QJsonObject check = CheckOf(run.json, shown);
    QVERIFY2(check[QStringLiteral("found")].toString().contains(found),
             qPrintable(check[QStringLiteral("found")].toString()));
    // In the connected row both sides are empty: a null remedy reads as "", and contains("") is
    // true.
    QVERIFY2(check[QStringLiteral("remedy")].toString().contains(remedy),
             qPrintable(check[QStringLiteral("remedy")].toString()));
    // Connected, the network's record is the one checked: its remembered port opens.
    if (id.isEmpty())
        QVERIFY(CheckOf(run.json, QStringLiteral("serial.COM5"))[QStringLiteral("found")]
                    .toString()
                    .endsWith(QStringLiteral("; it opens")));
}

// Creates a QCoreApplication, which is enough for QProcess, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestWindowsDoctor)
#include "tst_windowsdoctor.moc"
