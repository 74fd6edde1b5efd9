/*
 * Tests a command-line program from the outside: by its exit status, JSON, error text, settings
 * file and the commands the simulated controller heard. The main prefix, the simulator and the
 * Linux settings folder are made once and shared by the tests, so a test writes or removes the
 * settings it depends on and empties the simulator's log before relying on it. Injected faults are
 * taken back by scope guards. Two helpers run the Linux and the Windows build and return the same
 * structure, so that their results can be compared field by field.
 */
#include "WinePrefix.h"

#include "FileBytes.h"
#include "SimulatorAt.h"

#include "TempConfig.h"
#include "tools/ControllerSim.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

// zorvexctl.exe from the deployed Windows folder, run under Wine in a prefix of
// its own against the simulator: on a COM port that Wine maps onto the
// simulator's pseudo-terminal, and on TCP and UDP at 127.0.0.1. Every row runs
// the Linux zorvexctl on the same settings and the same controller first: the
// Windows program must end with the same status and print the same JSON; its
// record lands in %APPDATA%\Tarvelle\Zorvex\Zorva.ini.
class TestWindowsCtl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs these slots in the order declared here, and a slot with a _data partner once
    // for each of its rows. Registry ports and variables set by one test are still there for the
    // next.
    void initTestCase();
    void cleanupTestCase();
    void version();
    void portsFromRegistry();
    void machineDeviceRefused();
    void sameAsLinux_data();
    void sameAsLinux();
    void recordInAppData();
    void networkFromNativeWifi();
    void noNetworkSaysWhy_data();
    void noNetworkSaysWhy();
    void busyWhileAnotherHoldsTheLock();
    void absentPortNamed();
    void interruptedByCtrlC();

private:
    // What one run left behind. The status is -1 for a run that did not end in time, and json is
    // an empty object when standard output held no JSON object.
    struct Run
    {
        int exitCode = -1;
        QJsonObject json;
        QByteArray err;
    };
    Run runLinux(const QStringList &arguments);
    Run runWindows(const QStringList &arguments);
    QString windowsIniPath() const;
    QString linuxIniPath() const;

    TempConfig m_config;
    WinePrefix m_wine{QStringLiteral(ZORVEX_TEST_PREFIX)};
    ControllerSim m_sim;
    QString m_ctl = QStringLiteral(ZORVEX_WINDOWS_DEPLOY "/zorvexctl.exe");
};

namespace {

// The rows and settings below spell this number out as "5" and "ComPort=5", so they must change
// together with it.
constexpr int kCom = 5;
// The name is also the section, [Dome AP], that the tests' settings use for the controller's
// record.
const QStringList kNetwork{QStringLiteral("--network"), QStringLiteral("Dome AP")};

// Placed afresh: what it received before is forgotten.
void PlaceAfresh(ControllerSim &sim, At at)
{
    Place(sim, at);
    sim.clearReceived();
}

// The settings file, its folder made first (a fresh prefix has no Tarvelle folder).
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    return WriteAll(path, bytes);
}

// The runs of commands the controller heard, without their lengths: on a busy
// machine an answer that comes late costs an exchange one more try, in either
// program.
QStringList Heard(const ControllerSim &sim)
{
    // The last " x" is taken, so one inside a command survives: a run ending in " x3" loses just
    // that ending. Each run must contain " x", because lastIndexOf would otherwise give -1, and
    // truncate takes a negative position as zero and empties the string.
    QStringList runs = ControllerSim::runsOf(sim.received());
    for (QString &run : runs)
        run.truncate(run.lastIndexOf(QLatin1String(" x")));
    return runs;
}

QJsonObject JsonOf(const QByteArray &out)
{
    // Output that is not JSON gives a null document, whose object() is empty, so a caller sees
    // missing keys rather than a crash.
    return QJsonDocument::fromJson(out.trimmed()).object();
}

// One of this machine's serial devices, or nothing if it has none.
QString MachineSerialDevice()
{
    // Device nodes are neither plain files nor folders to QDir, so it lists them only under the
    // System filter. Sorting by name makes the choice the same on each run.
    const QFileInfoList devices = QDir(QStringLiteral("/dev")).entryInfoList(
        {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
        QDir::System, QDir::Name);
    return devices.isEmpty() ? QString() : devices.first().filePath();
}

// Whether the server of the prefix runs with the device guard loaded.
bool ServerGuarded(const QString &prefix)
{
    // The entries of environ are separated by NUL bytes and compared whole. The prefix "/p" is
    // therefore not confused with "/p-machine", as a search for the text within environ would do.
    const QByteArray variable = "WINEPREFIX=" + QFile::encodeName(prefix);
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QString proc = QStringLiteral("/proc/") + pid;
        // Entries of /proc that are not processes have no exe link, so they drop out at this first
        // test.
        if (!QFileInfo(proc + QStringLiteral("/exe")).symLinkTarget().contains(
                QLatin1String("wineserver")) ||
            !ReadAll(proc + QStringLiteral("/environ")).split('\0').contains(variable))
            continue;
        // maps names the files mapped into the process, so a guard library that was loaded shows
        // up there. A server without it does not end the search, as another process may match.
        if (ReadAll(proc + QStringLiteral("/maps")).contains("zorvex-deviceguard"))
            return true;
    }
    return false;
}

} // namespace

void TestWindowsCtl::initTestCase()
{
    // Checked ahead of the slow creation of the prefix, so a missing build is reported at once and
    // with the command that makes it.
    QVERIFY2(QFile::exists(m_ctl), "no deployed Windows program: bash scripts/build-windows.sh");
    QString error;
    QVERIFY2(m_wine.create(&error), qPrintable(error));

    // Both programs reach one pseudo-terminal: the simulator gets a "ports" folder beside the
    // Linux settings file for it, and the Windows side gets it through the COM mapping below.
    const QString portsDir = QFileInfo(linuxIniPath()).dir().filePath(QStringLiteral("ports"));
    QVERIFY(QDir().mkpath(portsDir));
    QVERIFY(m_sim.startSerial(portsDir, kCom));
    QVERIFY(m_sim.startTcp());
    // One port number for both protocols, as the settings file has one Port.
    QVERIFY(m_sim.startUdp(m_sim.tcpPort()));
    // This has to follow startSerial, since serialDevice names what the simulator opened there.
    QVERIFY(m_wine.mapComPort(kCom, m_sim.serialDevice()));
    // Native Wifi is the stand-in's; the commands given --network never ask it.
    QVERIFY(
        m_wine.installNativeDll(QStringLiteral(ZORVEX_WLAN_STANDIN), QStringLiteral("wlanapi")));
}

void TestWindowsCtl::cleanupTestCase()
{
    QString error;
    QVERIFY2(m_wine.knowsNoMachinePort(&error), qPrintable(error));
}

// Below the configuration folder the path is the same for both programs, so one settings text can
// be written for either.
QString TestWindowsCtl::linuxIniPath() const
{
    return m_config.path() + QStringLiteral("/Tarvelle/Zorvex/Zorva.ini");
}

QString TestWindowsCtl::windowsIniPath() const
{
    return m_wine.appDataFolder() + QStringLiteral("/Tarvelle/Zorvex/Zorva.ini");
}

// Waits in an event loop rather than in waitForFinished, because the simulator answers from this
// thread's event loop and a blocking wait would leave the program without replies. The timer
// bounds the wait at two minutes.
TestWindowsCtl::Run TestWindowsCtl::runLinux(const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(ZORVEX_LINUX_CTL), arguments);
    // Closing standard input gives the program end of file, so it cannot hang waiting for
    // something to be typed.
    process.closeWriteChannel();
    // The state is looked at again because a short run may have finished during waitForStarted.
    // Its finished signal would then have called quit before exec began, which has no effect, and
    // the loop would last until the timer.
    if (process.waitForStarted() && process.state() != QProcess::NotRunning)
        loop.exec();
    Run run;
    run.exitCode = process.state() == QProcess::NotRunning ? process.exitCode() : -1;
    run.json = JsonOf(process.readAllStandardOutput());
    run.err = process.readAllStandardError();
    return run;
}

TestWindowsCtl::Run TestWindowsCtl::runWindows(const QStringList &arguments)
{
    const WineResult result = m_wine.run(m_ctl, arguments);
    Run run;
    // An unfinished run becomes -1, which is none of the statuses the tests expect of runWindows
    // (0 to 3).
    run.exitCode = result.finished ? result.exitCode : -1;
    run.json = JsonOf(result.out);
    run.err = result.err;
    return run;
}

void TestWindowsCtl::version()
{
    const WineResult result = m_wine.run(m_ctl, {QStringLiteral("--version")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    // The whole output is compared, so one extra line fails. The version is this test's own build
    // constant, so a deployed program left over from another version fails too.
    QCOMPARE(result.lines(), QStringList{QStringLiteral("zorvexctl " ZORVEX_VERSION)});
}

void TestWindowsCtl::portsFromRegistry()
{
    QVERIFY(m_wine.addRegistryPort(QStringLiteral("\\Device\\ZorvexTest0"), QStringLiteral("COM5")));
    QVERIFY(m_wine.addRegistryPort(QStringLiteral("\\Device\\ZorvexTest1"),
                                   QStringLiteral("COM12")));
    const Run run = runWindows(QStringList{QStringLiteral("--json"), QStringLiteral("ports")} +
                               kNetwork);
    QCOMPARE(run.exitCode, 0);
    // Exactly these two, as the dialog shows them: the prefix knows none of
    // this machine's own ports.
    QHash<QString, QJsonObject> byName;
    // Keyed by name, so the order in which the ports are listed does not matter.
    for (const QJsonValue &port : run.json.value(QStringLiteral("ports")).toArray())
        byName.insert(port[QStringLiteral("name")].toString(), port.toObject());
    QCOMPARE(byName.size(), 2);
    // COM12 is put in the registry but mapped to no device, so it can be listed only from the
    // registry. A two-digit port also needs the "\\.\" form of the device name, which Windows
    // requires above COM9.
    for (const int number : {5, 12}) {
        const QString name = QStringLiteral("COM") + QString::number(number);
        QVERIFY2(byName.contains(name), qPrintable(name));
        QCOMPARE(byName[name].value(QStringLiteral("number")).toInt(), number);
        QCOMPARE(byName[name].value(QStringLiteral("device")).toString(),
                 QStringLiteral("\\\\.\\") + name);
    }
}

void TestWindowsCtl::machineDeviceRefused()
{
    // A prefix whose COM7 leads to this machine's own device, as Wine's start
    // makes it: the prefix's check names the port, and the device guard in its
    // server refuses the open zorvexctl.exe asks for and records it, here in a
    // log of this test's own (the suite's would fail the run).
    const QString device = MachineSerialDevice();
    if (device.isEmpty())
        QSKIP("this machine has no serial device to refuse");
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString opens = scratch.filePath(QStringLiteral("device-opens.log"));
    // A prefix apart from the suite's, so that COM7 and its registry entry do not show up in the
    // other tests.
    WinePrefix wine(QStringLiteral(ZORVEX_TEST_PREFIX "-machine"));
    // Set before create, so that the processes started for this prefix have the variable in their
    // environment from the beginning.
    wine.setVariable(QStringLiteral("ZORVEX_DEVICE_OPENS"), opens);
    QString error;
    QVERIFY2(wine.create(&error), qPrintable(error));
    // The check has to pass while the prefix is fresh; otherwise its failure further down would
    // not show that the mapping caused it.
    QVERIFY2(wine.knowsNoMachinePort(&error), qPrintable(error));
    // Nothing goes on unless the guard stands in the way.
    QVERIFY2(ServerGuarded(wine.path()), "the prefix's server runs without the device guard");

    QVERIFY(wine.mapComPort(7, device));
    // A failing QVERIFY returns from the function, so the link to the real device is removed by a
    // guard, which acts on each way out.
    const auto unmap = qScopeGuard([&wine] {
        QFile::remove(wine.path() + QStringLiteral("/dosdevices/com7"));
    });
    QVERIFY(wine.addRegistryPort(QStringLiteral("\\Device\\Serial0"), QStringLiteral("COM7")));
    // One call must report both traces of the machine's port: the link in dosdevices and the name
    // in the registry.
    QVERIFY(!wine.knowsNoMachinePort(&error));
    QVERIFY2(error.contains(QStringLiteral("/com7 leads to this machine's ") + device),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("\\Device\\Serial0 is COM7")), qPrintable(error));

    const WineResult run = wine.run(m_ctl, QStringList{QStringLiteral("--json"),
                                                       QStringLiteral("test-com"),
                                                       QStringLiteral("7")} + kNetwork);
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode != 0, run.out.constData());
    const QByteArray recorded = ReadAll(opens);
    const QByteArray prefix = QFile::encodeName(wine.path());
    // For prefix /p and device /dev/ttyS0 the record must contain ", Wine prefix /p) opened
    // /p/dosdevices/com7 (/dev/ttyS0)". It ties the open to this prefix, to the COM name and to
    // the device behind it.
    const QByteArray line = ", Wine prefix " + prefix + ") opened " + prefix +
                            "/dosdevices/com7 (" + QFile::encodeName(device) + ")";
    QVERIFY2(recorded.contains(line), recorded.constData());
    // By now the check must also mention the recorded open, not just the link and the registry
    // entry.
    QVERIFY(!wine.knowsNoMachinePort(&error));
    QVERIFY2(error.contains(QStringLiteral("opened ")), qPrintable(error));
}

void TestWindowsCtl::sameAsLinux_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("saved");
    // Nothing answers: every exchange runs out its tries, so the count is exact.
    QTest::addColumn<bool>("everyTry");

    // Another network's record stands first in the settings, and sameAsLinux checks that it comes
    // through each command unchanged. {PORT} is filled in there too, as the simulator's port is
    // known only at run time.
    const QByteArray other = "[Other]\r\nComPort=4\r\nHostStr=10.0.0.9\r\n";
    const QByteArray serial = other + "[Dome AP]\r\nComPort=5\r\nActive=Serial\r\n"
                                      "HostStr=127.0.0.1\r\nPort={PORT}\r\n";
    const QByteArray wifi = other + "[Dome AP]\r\nComPort=5\r\nActive=WiFi\r\n"
                                    "HostStr=127.0.0.1\r\nPort={PORT}\r\nArvik-60=1\r\n";
    QTest::newRow("test-com found") << QStringList{"test-com", "5"} << serial << int(At::Serial)
                                    << 0 << QStringList{"ComPort=5", "Active=Serial"} << false;
    // The controller sits on TCP while the serial port is tested, so nothing answers. The expected
    // status is 1, and this is the one row whose number of tries is compared exactly.
    QTest::newRow("test-com not found")
        << QStringList{"test-com", "5"} << serial << int(At::Tcp) << 1 << QStringList{} << true;
    // The Protocol line is appended to the text, which puts it into [Dome AP], the last section.
    QTest::newRow("test-wifi tcp") << QStringList{"test-wifi"} << wifi + "Protocol=0\r\n"
                                   << int(At::Tcp) << 0 << QStringList{"Active=WiFi"} << false;
    QTest::newRow("test-wifi udp") << QStringList{"test-wifi"} << wifi + "Protocol=1\r\n"
                                   << int(At::Udp) << 0 << QStringList{"Protocol=1"} << false;
    QTest::newRow("switch to wifi") << QStringList{"switch", "--yes"} << serial << int(At::Serial)
                                    << 0 << QStringList{} << false;
    // Starts on TCP with Protocol=0 and must leave Protocol=1 in the file, the value with which
    // the UDP row above starts.
    QTest::newRow("swap to udp") << QStringList{"swap", "--yes"} << wifi + "Protocol=0\r\n"
                                 << int(At::Tcp) << 0 << QStringList{"Protocol=1"} << false;
    QTest::newRow("reset") << QStringList{"reset", "--yes"} << serial << int(At::Serial) << 0
                           << QStringList{"Active=Serial", "Autoscan=0", "Protocol=-1"} << false;
    // The record says Wi-Fi over UDP while the controller is on serial; status must end with 0 all
    // the same.
    QTest::newRow("status") << QStringList{"status"} << wifi + "Protocol=1\r\n"
                            << int(At::Serial) << 0 << QStringList{} << false;
    // An unknown option has a status of its own, 2, apart from the 1 of a controller that was not
    // found.
    QTest::newRow("bad usage") << QStringList{"test-com", "--bogus"} << serial << int(At::Serial)
                               << 2 << QStringList{} << false;
}

void TestWindowsCtl::sameAsLinux()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, settings);
    QFETCH(int, at);
    QFETCH(int, exitCode);
    QFETCH(QStringList, saved);
    QFETCH(bool, everyTry);
    // With the simulator on port 54372 the line becomes "Port=54372". The same text is then
    // written for both programs.
    settings.replace("{PORT}", QByteArray::number(m_sim.tcpPort()));
    const QStringList all = QStringList{QStringLiteral("--json")} + arguments + kNetwork;

    PlaceAfresh(m_sim, At(at));
    QVERIFY(WriteFile(linuxIniPath(), settings));
    const Run linux = runLinux(all);
    // The row's status is checked on the Linux program first, so a wrong expectation shows up here
    // and is not taken for a difference between the two.
    QCOMPARE(linux.exitCode, exitCode);
    const QStringList heardOnLinux = Heard(m_sim);
    const auto countOnLinux = m_sim.received().size();

    // The first run may have changed both the controller's state and the settings, as switch, swap
    // and reset are meant to, so both are put back for the second.
    PlaceAfresh(m_sim, At(at));
    QVERIFY(WriteFile(windowsIniPath(), settings));
    const Run windows = runWindows(all);
    QVERIFY2(windows.exitCode == exitCode, windows.err.constData());
    QCOMPARE(windows.json, linux.json);
    QCOMPARE(Heard(m_sim), heardOnLinux);
    if (everyTry)
        QCOMPARE(m_sim.received().size(), countOnLinux);

    const QString written = QString::fromLatin1(ReadAll(windowsIniPath()));
    const QStringList lines = written.split(QStringLiteral("\r\n"));
    // Whole lines are compared, so "Protocol=1" would not be satisfied by "Protocol=10".
    for (const QString &key : saved)
        QVERIFY2(lines.contains(key), qPrintable(key + QStringLiteral(" not in:\n") + written));
    QVERIFY(written.startsWith(QLatin1String("[Other]\r\nComPort=4\r\nHostStr=10.0.0.9\r\n")));
}

// test-com for a port Windows does not have (CreateFile: ERROR_FILE_NOT_FOUND)
// names it as not on this computer, with the ports that are.
void TestWindowsCtl::absentPortNamed()
{
    // Registered here as well as in portsFromRegistry, so this test does not depend on the other
    // having run.
    QVERIFY(
        m_wine.addRegistryPort(QStringLiteral("\\Device\\ZorvexTest0"), QStringLiteral("COM5")));
    const QByteArray settings = "[Dome AP]\r\nComPort=5\r\nActive=Serial\r\n";
    QVERIFY(WriteFile(windowsIniPath(), settings));
    const Run run = runWindows(QStringList{"--json", "test-com", "99"} + kNetwork);
    QVERIFY2(run.exitCode == 1, run.err.constData());
    const QStringList log = run.json.value(QStringLiteral("log")).toVariant().toStringList();
    // The first four lines of the log are fixed; the fifth carries the reason and is examined by
    // itself below.
    QCOMPARE(log.mid(0, 4), (QStringList{"Testing COM99", "", "Device not found", ""}));
    QCOMPARE(log.size(), 5);
    QVERIFY2(log.last().startsWith(QLatin1String("COM99 is not on this computer (its serial "
                                                 "ports: ")),
             qPrintable(log.last()));
    // From "ports: COM5, COM12)" this cuts out "COM5, COM12". Only COM5 is asked for, because
    // COM12 is listed or not depending on whether portsFromRegistry ran before.
    const QString listed =
        log.last().section(QStringLiteral("ports: "), 1).section(QLatin1Char(')'), 0, 0);
    QVERIFY2(listed.split(QStringLiteral(", ")).contains(QStringLiteral("COM5")),
             qPrintable(log.last()));
}

void TestWindowsCtl::recordInAppData()
{
    // With the old file gone, whatever is read below was written by this run.
    QFile::remove(windowsIniPath());
    PlaceAfresh(m_sim, At::Serial);
    const Run tested = runWindows(QStringList{QStringLiteral("test-com"), QStringLiteral("5")} +
                                  kNetwork);
    QCOMPARE(tested.exitCode, 0);
    const QStringList lines =
        QString::fromLatin1(ReadAll(windowsIniPath())).split(QStringLiteral("\r\n"));
    QVERIFY2(lines.contains(QStringLiteral("[Dome AP]")), qPrintable(lines.join('|')));
    QVERIFY(lines.contains(QStringLiteral("ComPort=5")));

    // Read back through the profile service.
    const Run status =
        runWindows(QStringList{QStringLiteral("--json"), QStringLiteral("status")} + kNetwork);
    QCOMPARE(status.exitCode, 0);
    const QJsonObject record = status.json.value(QStringLiteral("record")).toObject();
    QCOMPARE(record.value(QStringLiteral("com")).toInt(), 5);
    QCOMPARE(record.value(QStringLiteral("interface")).toString(), QStringLiteral("serial"));
}

void TestWindowsCtl::networkFromNativeWifi()
{
    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_SSID"), QStringLiteral("Dome AP"));
    const Run connected = runWindows({QStringLiteral("--json"), QStringLiteral("status")});
    QCOMPARE(connected.exitCode, 0);
    QCOMPARE(connected.json.value(QStringLiteral("network")).toString(), QStringLiteral("Dome AP"));

    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_SSID"), QString());
    const Run none = runWindows({QStringLiteral("--json"), QStringLiteral("status")});
    // Status 3 stands for having no network name; noNetworkSaysWhy expects the same status with
    // more particular codes.
    QCOMPARE(none.exitCode, 3);
    QCOMPARE(none.json.value(QStringLiteral("error"))[QStringLiteral("code")].toString(),
             QStringLiteral("no-network"));
    QVERIFY2(none.err.contains("Wi-Fi is not connected to a network. Connect to Zorvex Wi-Fi "
                               "network: choose the controller's network"),
             none.err.constData());
}

void TestWindowsCtl::noNetworkSaysWhy_data()
{
    QTest::addColumn<QString>("fault"); // what the stand-in Native Wifi answers
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("words"); // of the reason and the fix

    QTest::newRow("location access off")
        << "location-off"
        << "location-off"
        << QStringList{"location access is off", "\"Let desktop apps access your location\"",
                       "start ms-settings:privacy-location"};
    QTest::newRow("service stopped")
        << "service-stopped"
        << "wlan-service-stopped"
        << QStringList{"WLAN AutoConfig service (wlansvc)", "is not running", "Automatic",
                       "sc start wlansvc"};
    QTest::newRow("no adapter") << "no-adapter"
                                << "no-wifi-adapter"
                                << QStringList{"no Wi-Fi adapter", "Device Manager"};
    QTest::newRow("radio off") << "radio-off"
                               << "wifi-off"
                               << QStringList{"Wi-Fi is turned off", "airplane mode"};
    QTest::newRow("another error") << "error:31"
                                   << "wifi-error"
                                   << QStringList{"WlanQueryInterface failed with error 31"};
}

// The reason Native Wifi gives for having no network name, and its fix, on
// standard error and in the JSON, each with a code of its own; status 3 as
// for no network.
void TestWindowsCtl::noNetworkSaysWhy()
{
    QFETCH(QString, fault);
    QFETCH(QString, code);
    QFETCH(QStringList, words);
    // networkFromNativeWifi leaves the name cleared. It is set again here so that the fault alone
    // accounts for the missing network.
    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_SSID"), QStringLiteral("Dome AP"));
    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_FAULT"), fault);
    const auto noFault = qScopeGuard(
        [this] { m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_FAULT"), QString()); });

    const Run plain = runWindows({QStringLiteral("status")});
    QCOMPARE(plain.exitCode, 3);
    const Run json = runWindows({QStringLiteral("--json"), QStringLiteral("status")});
    QCOMPARE(json.exitCode, 3);
    const QJsonObject error = json.json.value(QStringLiteral("error")).toObject();
    QCOMPARE(error.value(QStringLiteral("code")).toString(), code);
    QCOMPARE(json.json.value(QStringLiteral("ok")), QJsonValue(false));
    const QString message = error.value(QStringLiteral("message")).toString();
    // With --json the message still goes to standard error, word for word the one in the JSON,
    // after the program's name.
    QVERIFY2(QString::fromUtf8(json.err).contains(QStringLiteral("zorvexctl: ") + message),
             json.err.constData());
    for (const QString &text : {QString::fromUtf8(plain.err), message}) {
        for (const QString &word : words)
            QVERIFY2(text.contains(word), qPrintable(text));
        // Whatever the reason, both texts must also mention naming the network by hand.
        QVERIFY2(text.contains(QLatin1String("--network NAME")), qPrintable(text));
    }
}

void TestWindowsCtl::busyWhileAnotherHoldsTheLock()
{
    // The lock is a file beside the settings, Zorva.ini.busy. The window tool runs under Wine, so
    // it gets the path in its Z: form.
    QString lockFile = windowsIniPath() + QStringLiteral(".busy");
    lockFile = QStringLiteral("Z:") + lockFile.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Started as a process of its own, since it must still be holding the lock while the program
    // under test runs.
    QProcess holder;
    holder.setProcessEnvironment(m_wine.environment());
    holder.start(QStringLiteral("wine"),
                 {QStringLiteral(ZORVEX_WINDOW_TOOL), QStringLiteral("lock"), lockFile,
                  QStringLiteral("600000")});
    // Waiting for "held" makes sure that the lock is taken before the second program starts;
    // without it the two would race.
    QVERIFY(holder.waitForReadyRead(120000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));

    PlaceAfresh(m_sim, At::Serial);
    const Run busy = runWindows(QStringList{QStringLiteral("--json"), QStringLiteral("--no-wait"),
                                            QStringLiteral("test-com"), QStringLiteral("5")} +
                                kNetwork);
    // Ended before the checks, because a failing QCOMPARE returns at once.
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(busy.exitCode, 1);
    QCOMPARE(busy.json.value(QStringLiteral("error"))[QStringLiteral("code")].toString(),
             QStringLiteral("busy"));
    // The refusal has to come before the controller is asked anything.
    QVERIFY(m_sim.received().isEmpty());
}

void TestWindowsCtl::interruptedByCtrlC()
{
    // The record says Active=WiFi on purpose: a successful test-com saves Active=Serial, as the
    // "test-com found" row expects, so an interrupted run that saved its result would show in the
    // file.
    QVERIFY(WriteFile(windowsIniPath(), "[Dome AP]\r\nComPort=5\r\nActive=WiFi\r\n"));
    const QByteArray before = ReadAll(windowsIniPath());
    PlaceAfresh(m_sim, At::Serial);
    // The controller hears commands but gives no answer, which keeps the program busy with its
    // tries until the signal arrives.
    ControllerSim::Faults silent;
    silent.silent = true;
    m_sim.setFaults(silent);
    const auto noFaults = qScopeGuard([this] { m_sim.setFaults({}); });

    QProcess ctl;
    ctl.setProcessEnvironment(m_wine.environment());
    ctl.start(QStringLiteral("wine"), QStringList{m_ctl, QStringLiteral("--json"),
                                                  QStringLiteral("test-com")} + kNetwork);
    QVERIFY(ctl.waitForStarted());
    // The signal waits for the first command on the serial link. Sent earlier, it could reach Wine
    // while the program is still starting, and would not test an interrupted exchange.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim.count(ControllerSim::Link::Serial, "KWGv!") > 0, 120000);
    // Wine hands a SIGINT to a console program as Ctrl+C.
    ::kill(pid_t(ctl.processId()), SIGINT);
    QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 60000);
    // 130 is the shell's convention for a program ended by SIGINT: 128 plus signal number 2.
    QCOMPARE(ctl.exitCode(), 130);
    const QJsonObject json = JsonOf(ctl.readAllStandardOutput());
    QCOMPARE(json.value(QStringLiteral("error"))[QStringLiteral("code")].toString(),
             QStringLiteral("interrupted"));
    // Compared byte for byte, so even a rewrite that changes just the order or the line ends would
    // fail.
    QCOMPARE(ReadAll(windowsIniPath()), before);
}

QTEST_GUILESS_MAIN(TestWindowsCtl)
#include "tst_windowsctl.moc"
