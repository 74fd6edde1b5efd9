#include "ClosedPort.h"
#include "CtlProcess.h"
#include "EndToEnd.h"
#include "FileBytes.h"
#include "TempConfig.h"

#include "tools/NetworkManagerMock.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a row does to the computer before zorvexctl doctor looks at it.
enum class Fault
{
    None,
    NoBus,
    NoNetworkManager,
    // Present but silent, unlike the case above where the service is stopped: the child has to
    // give up waiting by itself.
    HungNetworkManager,
    WiredOnly,
    PortOnlyForRoot, // mode 0600, checked as an unprivileged user
    PortForItsGroup, // mode 0660 for a group the user is not in
    PortHeld,
    PortOpenElsewhere, // open in another program that does not keep it to itself
    PipeAsLock,
    LockHeld,
    ModemManager,
    SettingsTooLarge, // more than the program saves into
};

// The failed checks, without the machine's own serial ports (whatever this
// computer has besides the test's COM97).
QStringList FailedIds(const QJsonObject &report)
{
    // Keeps the order of the report. Callers compare whole lists, so a row must name its ids in
    // that order, wifi.bus before serial.COM97.
    QStringList failed;
    for (const QJsonValue value : report.value("checks").toArray()) {
        const QJsonObject check = value.toObject();
        const QString id = check.value("id").toString();
        // A failed serial.COM5 is left out, while serial.COM97 and serial.modemmanager count: the
        // second does not begin with serial.COM, as case matters here.
        const bool ownPort = id.startsWith("serial.COM") && id != "serial.COM97";
        // A check without an "ok" value reads as false and so counts as failed.
        if (!check.value("ok").toBool() && !ownPort)
            failed << id;
    }
    return failed;
}

QString Remedy(const QJsonObject &report, const QString &id)
{
    // Finding and remedy are joined by " | ", so that one search covers either text, or the end of
    // one and the start of the other. An id not in the report gives an empty string, in which no
    // word is found.
    for (const QJsonValue value : report.value("checks").toArray()) {
        if (value.toObject().value("id").toString() == id)
            return value.toObject().value("found").toString() + " | " +
                   value.toObject().value("remedy").toString();
    }
    return {};
}

// Whether the process has a handler for the signal (its SigCgt mask in /proc).
bool CatchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A process that is already gone has no status file; the answer is then false and the caller's
    // poll goes on.
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The mask is hexadecimal, after the 7 characters of "SigCgt:", and signal n is bit n - 1.
        // For SIGINT, which is 2, a mask of 0x2 shifted right by 1 leaves 1: caught.
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

} // namespace

// Lets a Fault be a column of a test table. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

// zorvexctl doctor as a process, on computers that lack one thing each: its
// ✗ with the right remedy, the other checks passing, the exit status and the
// JSON saying so.
class TestZorvexDoctor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void findings_data();
    void findings();
    void probe_data();
    void probe();
    void plainOutput_data();
    void plainOutput();
    void report();
    void networkGiven_data();
    void networkGiven();
    void interrupted();

private:
    NetworkManagerMock m_network;
};

void TestZorvexDoctor::initTestCase()
{
    QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
}

void TestZorvexDoctor::init()
{
    // The order matters: the service may have been stopped by the row before, or left paused by
    // it, so it is started and resumed before the Wi-Fi network is set. Doing this before a row,
    // not after, also covers rows that returned early on a failed check.
    if (!m_network.startService())
        QFAIL("NetworkManager's stand-in did not come back");
    m_network.resumeService();
    QVERIFY(m_network.setWifiNetwork("Lab"));
}

void TestZorvexDoctor::findings_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QString>("remedy"); // a word of the failed check's finding or remedy

    // With no failed check expected, findings does not look at the remedy column.
    QTest::newRow("all well") << Fault::None << QStringList() << QString();
    QTest::newRow("no system bus")
        << Fault::NoBus << QStringList{"wifi.bus"} << "systemctl start dbus";
    QTest::newRow("no NetworkManager")
        << Fault::NoNetworkManager << QStringList{"wifi.networkmanager"}
        << "systemctl start NetworkManager";
    QTest::newRow("NetworkManager that never answers")
        << Fault::HungNetworkManager << QStringList{"wifi.networkmanager"} << "--network NAME";
    QTest::newRow("wired only") << Fault::WiredOnly << QStringList{"wifi.connected"}
                                << "no Wi-Fi device";
    // The private bus takes only its own user: another user finds no bus.
    QTest::newRow("port only its owner may open")
        << Fault::PortOnlyForRoot << QStringList{"wifi.bus", "serial.COM97"} << "";
    // An empty remedy is contained in any text, so for this row and the one above the column
    // proves nothing; their wording is checked at the end of findings.
    QTest::newRow("port for a group the user is not in")
        << Fault::PortForItsGroup << QStringList{"wifi.bus", "serial.COM97"} << "";
    QTest::newRow("port held by another program")
        << Fault::PortHeld << QStringList{"serial.COM97"} << "zorvex-portholder";
    // Being open elsewhere is reported but is no failure, hence the empty list. findings looks for
    // the holder's process number in the passing check instead.
    QTest::newRow("pseudo-terminal open at its other end too")
        << Fault::PortOpenElsewhere << QStringList() << QString();
    QTest::newRow("named pipe as the operation lock")
        << Fault::PipeAsLock << QStringList{"settings.busy"} << "a named pipe";
    QTest::newRow("operation lock held by another program")
        << Fault::LockHeld << QStringList{"settings.busy"} << "locked by flock (process";
    QTest::newRow("ModemManager running")
        << Fault::ModemManager << QStringList{"serial.modemmanager"} << "ID_MM_DEVICE_IGNORE";
    // 4194304 is 4 * 1024 * 1024. The expected text runs across the " | " that Remedy puts in, so
    // it fixes the end of the finding and the start of the remedy at once.
    QTest::newRow("settings file larger than the program saves into")
        << Fault::SettingsTooLarge << QStringList{"settings.file"}
        << "bytes, more than the 4194304 the utility saves into | remove the sections of "
           "networks you no longer use";
}

void TestZorvexDoctor::findings()
{
    QFETCH(Fault, fault);
    QFETCH(QStringList, failed);
    QFETCH(QString, remedy);
    // These two rows change the owner of a device and start the child under another user id, and
    // both steps take root.
    const bool unprivileged = fault == Fault::PortOnlyForRoot || fault == Fault::PortForItsGroup;
    if (unprivileged && ::geteuid() != 0)
        QSKIP("needs root to run zorvexctl as another user");

    TempConfig config;
    const QString dir = config.path() + "/Tarvelle/Zorvex";
    // A serial device nobody holds: a pseudo-terminal whose other side this test keeps.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The other side of a pseudo-terminal can be opened only after grantpt and unlockpt.
    QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
    // The master stays open until the test returns, by whichever path: closing it earlier would
    // hang up the device that COM97 leads to.
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    QVERIFY(QDir().mkpath(dir + "/ports"));
    QVERIFY(QFile::link(QString::fromLocal8Bit(::ptsname(master)), dir + "/ports/COM97"));
    // The section has the name of the network that init sets, so the child finds a port and an
    // address for the network it is on.
    QVERIFY(WriteAll(dir + "/Zorva.ini", "[Lab]\nComPort=97\nHostStr=127.0.0.1\nPort=54372\n"));
    const QString device = QFileInfo(dir + "/ports/COM97").canonicalFilePath();

    // Kept as a list with the program first, because a fault may put another command in front of
    // it.
    QStringList command{QStringLiteral(ZORVEXCTL_PROGRAM), "--json", "doctor"};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess holder;
    qint64 holderPid = 0;
    QProcess modemManager;
    switch (fault) {
    case Fault::None:
        break;
    case Fault::NoBus:
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + config.path() + "/no-bus");
        break;
    case Fault::NoNetworkManager:
        m_network.stopService();
        break;
    case Fault::HungNetworkManager:
        m_network.pauseService();
        break;
    case Fault::WiredOnly:
        QVERIFY(m_network.reset());
        QVERIFY(!m_network.addWiredDevice("eth0").isEmpty());
        break;
    case Fault::PortOnlyForRoot:
    case Fault::PortForItsGroup: {
        const QByteArray name = QFile::encodeName(device);
        // Group 20 or group 0, with root as owner in both cases. The child runs with group 65534
        // and no others, so it falls under the last digit of the mode, which is 0: neither 0660
        // nor 0600 lets it in.
        QCOMPARE(::chown(name.constData(), 0, fault == Fault::PortForItsGroup ? 20 : 0), 0);
        QCOMPARE(::chmod(name.constData(), fault == Fault::PortForItsGroup ? 0660 : 0600), 0);
        // The settings are the unprivileged user's own.
        QVERIFY(QProcess::execute("chown", {"-R", "65534:65534", config.path()}) == 0);
        // Without --clear-groups the child could keep root's extra groups and perhaps open the
        // port through one of them.
        command = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"} +
                  command;
        break;
    }
    case Fault::PortHeld:
        holder.start(QStringLiteral(PORT_HOLDER), {device});
        // The first output tells that the holder has the port. Starting the child without this
        // wait would be a race.
        QVERIFY(holder.waitForReadyRead(10000));
        break;
    case Fault::PortOpenElsewhere:
        // The device arrives as $0 and stays open as descriptor 3. exec puts cat in the shell's
        // place under the same process id, so the number noted below is that of the holder, and
        // cat waits until its input is closed.
        holder.start("sh", {"-c", "exec 3<>\"$0\"; echo held; exec cat", device});
        QVERIFY(holder.waitForReadyRead(10000));
        holderPid = holder.processId();
        break;
    case Fault::PipeAsLock:
        // Opening a named pipe for reading waits for a writer, and none comes here: a child that
        // simply opened it could hang until the limit below.
        QCOMPARE(::mkfifo(QFile::encodeName(dir + "/Zorva.ini.busy").constData(), 0644), 0);
        break;
    case Fault::LockHeld:
        // flock creates the file if need be and runs the command only once it has the lock, so
        // "held" is printed with the lock taken. It lasts until cat ends.
        holder.start("flock", {dir + "/Zorva.ini.busy", "-c", "echo held; exec cat"});
        QVERIFY(holder.waitForReadyRead(10000));
        break;
    case Fault::SettingsTooLarge:
        // The semicolons alone make up the 4194304 bytes; the sections before them push the file
        // over the limit. [Lab] is kept, so the other checks still have their settings.
        QVERIFY(WriteAll(dir + "/Zorva.ini", ReadAll(dir + "/Zorva.ini") + "[Padding]\n" +
                                                 QByteArray(4 * 1024 * 1024, ';') + "\n"));
        break;
    case Fault::ModemManager: {
        modemManager.start("/usr/bin/python3",
                           {"-m", "dbusmock", "--system", "org.freedesktop.ModemManager1",
                            "/org/freedesktop/ModemManager1", "org.freedesktop.ModemManager1"});
        QDBusMessage ask =
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "NameHasOwner");
        // Starting Python takes a while, so the bus is asked again and again until the name has an
        // owner. A call that fails yields false and is simply repeated.
        ask << QStringLiteral("org.freedesktop.ModemManager1");
        QTRY_VERIFY_WITH_TIMEOUT(QDBusReply<bool>(m_network.bus().call(ask)).value(), 20000);
        break;
    }
    }

    QProcess ctl;
    ctl.setProcessEnvironment(env);
    // start takes the argument list by reference, so it sees the list after takeFirst has removed
    // the program, whichever argument is evaluated first.
    ctl.start(command.takeFirst(), command);
    // The event loop runs meanwhile: the simulator and the stand-ins live here.
    QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 60000);
    // The holders have to last until the child has ended. Closing their input is what makes cat
    // finish; in rows without a holder nothing is running and the wait returns at once.
    holder.closeWriteChannel();
    holder.waitForFinished(5000);
    // The bus is shared with the rows that follow, where a ModemManager still on it would be one
    // more failed check.
    if (modemManager.state() != QProcess::NotRunning) {
        modemManager.terminate();
        modemManager.waitForFinished(5000);
    }
    const QByteArray out = ctl.readAllStandardOutput();
    const QJsonObject report = QJsonDocument::fromJson(out).object();
    // Output that is not a JSON object gives an empty report. Without this check a crashed child
    // would look like one with no failed checks.
    QVERIFY2(!report.isEmpty(), out.constData());

    // Comparing the whole list also catches a fault that upsets checks it has nothing to do with.
    QVERIFY2(FailedIds(report) == failed, out.constData());
    QCOMPARE(ctl.exitCode(), failed.isEmpty() ? 0 : 1);
    QCOMPARE(report.value("ok").toBool(), failed.isEmpty());
    // The remedy column belongs to the last id of the row. With wifi.bus and serial.COM97 listed,
    // it is the text of serial.COM97 that is searched.
    if (!failed.isEmpty())
        QVERIFY2(Remedy(report, failed.last()).contains(remedy),
                 qPrintable(Remedy(report, failed.last())));
    if (fault == Fault::PortOpenElsewhere)
        QVERIFY2(Remedy(report, "serial.COM97").contains("(process " + QString::number(holderPid)),
                 qPrintable(Remedy(report, "serial.COM97")));
    if (fault == Fault::PortOnlyForRoot)
        QVERIFY(Remedy(report, "serial.COM97").contains("only its owner may use it"));
    // The names have to fit the numbers used above: on the machine running this, group 20 must be
    // dialout and user 65534 must be nobody.
    if (fault == Fault::PortForItsGroup)
        QVERIFY2(Remedy(report, "serial.COM97").contains("usermod -aG dialout nobody"),
                 qPrintable(Remedy(report, "serial.COM97")));
}

void TestZorvexDoctor::probe_data()
{
    QTest::addColumn<bool>("listen");
    QTest::addColumn<bool>("arvik60");
    QTest::addColumn<QStringList>("failed");
    QTest::newRow("controller answers over TCP") << true << false << QStringList();
    // The address is remembered but its port is closed, so the TCP check is the one to fail.
    QTest::newRow("nothing listens") << false << false << QStringList{"network.probe.tcp"};
    // The controller speaks TCP: the Arvik-60's UDP probe finds nobody.
    QTest::newRow("Arvik-60 on TCP") << true << true << QStringList{"network.probe.udp"};
}

// --probe: one presence probe of the remembered address, on 127.0.0.1 here.
void TestZorvexDoctor::probe()
{
    QFETCH(bool, listen);
    QFETCH(bool, arvik60);
    QFETCH(QStringList, failed);
    TempConfig config;
    const QString dir = config.path() + "/Tarvelle/Zorvex";
    QVERIFY(QDir().mkpath(dir));
    ControllerSim sim;
    sim.setActiveInterface(ControllerSim::Interface::WiFi);
    const ClosedPort closed; // taken, so nothing can come to listen there
    quint16 port = closed.port();
    // Without the simulator the settings keep the closed port; with it they get the port it is
    // listening on.
    if (listen) {
        QVERIFY(sim.startTcp());
        port = sim.tcpPort();
    }
    QVERIFY(WriteAll(dir + "/Zorva.ini", QByteArray("[Lab]\nHostStr=127.0.0.1\nPort=") +
                                             QByteArray::number(port) +
                                             "\nArvik-60=" + (arvik60 ? "1" : "0") + "\n"));
    QProcess ctl;
    ctl.start(QStringLiteral(ZORVEXCTL_PROGRAM), {"--json", "doctor", "--probe"});
    // The simulator answers from this process's event loop. A blocking waitForFinished would leave
    // the probe without an answer.
    QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 60000);
    const QByteArray out = ctl.readAllStandardOutput();
    const QJsonObject report = QJsonDocument::fromJson(out).object();
    QVERIFY2(FailedIds(report) == failed, out.constData());
    // Expected in all three rows, whether the TCP check passed or not: the finding has to name the
    // port from the settings file.
    QVERIFY(
        Remedy(report, "network.probe.tcp").contains("127.0.0.1, port " + QString::number(port)));
    QCOMPARE(ctl.exitCode(), failed.isEmpty() ? 0 : 1);
}

void TestZorvexDoctor::plainOutput_data()
{
    QTest::addColumn<QString>("lang");
    // pass is the mark before a passed check. fail is not the mark of a failed one but the start
    // of the remedy line below it.
    QTest::addColumn<QByteArray>("pass");
    QTest::addColumn<QByteArray>("fail");
    // The bytes are UTF-8 for a check mark and an arrow; the other row expects plain characters in
    // their place.
    QTest::newRow("UTF-8 terminal")
        << "C.UTF-8" << QByteArray("\xE2\x9C\x93 ") << QByteArray("    \xE2\x86\x92 ");
    QTest::newRow("ASCII terminal") << "C" << QByteArray("[ok] ") << QByteArray("    -> ");
}

void TestZorvexDoctor::plainOutput()
{
    QFETCH(QString, lang);
    QFETCH(QByteArray, pass);
    QFETCH(QByteArray, fail);
    TempConfig config;
    QVERIFY(QDir().mkpath(config.path() + "/Tarvelle/Zorvex"));
    QVERIFY(WriteAll(config.path() + "/Tarvelle/Zorvex/Zorva.ini", "[Lab]\nHostStr=127.0.0.1\n"));
    // A named pipe where the lock file belongs gives one failure that does not depend on the
    // machine, so there is a remedy line to look at.
    QCOMPARE(
        ::mkfifo(QFile::encodeName(config.path() + "/Tarvelle/Zorvex/Zorva.ini.lock").constData(),
                 0644),
        0);
    QProcess ctl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables, whatever the test was started with.
    env.insert("LC_ALL", lang);
    ctl.setProcessEnvironment(env);
    ctl.start(QStringLiteral(ZORVEXCTL_PROGRAM), {"doctor"});
    QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 60000);
    const QStringList lines = QString::fromUtf8(ctl.readAllStandardOutput()).split('\n');
    QCOMPARE(ctl.exitCode(), 1);
    const QString prefixPass = QString::fromUtf8(pass);
    // If no line names the check, value(0) gives an empty string instead of reading past the end,
    // and one of the checks below then fails.
    const qsizetype at = lines.indexOf(lines.filter("settings.lock").value(0));
    QVERIFY(at >= 0 && at + 1 < lines.size());
    QVERIFY2(!lines.at(at).startsWith(prefixPass), qPrintable(lines.at(at)));
    // The remedy must come directly under its check, on an ASCII terminal as "    -> remove it".
    QVERIFY2(lines.at(at + 1).startsWith(QString::fromUtf8(fail) + "remove it"),
             qPrintable(lines.at(at + 1)));
    QVERIFY2(lines.filter("wifi.connected").value(0).startsWith(prefixPass + "wifi.connected"),
             qPrintable(lines.join('\n')));
}

// --report: the same checks in a file, with what a support request needs.
void TestZorvexDoctor::report()
{
    TempConfig config;
    const QString dir = config.path() + "/Tarvelle/Zorvex";
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(WriteAll(dir + "/Zorva.ini", "[Lab]\nComPort=97\nHostStr=127.0.0.1\nArvik-60=1\n"));
    const QString file = config.path() + "/report.txt";
    QProcess ctl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    ctl.setProcessEnvironment(env);
    ctl.start(QStringLiteral(ZORVEXCTL_PROGRAM), {"doctor", "--report", file});
    QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 60000);
    // No COM97 is set up here and the machine may have findings of its own, so passed and failed
    // checks are both fine. Another status means that the run itself went wrong.
    QVERIFY(ctl.exitCode() == 0 || ctl.exitCode() == 1);
    const QString printed = QString::fromUtf8(ctl.readAllStandardOutput());
    const QString written = QString::fromUtf8(ReadAll(file));
    // The checks as printed, then the facts around them.
    QVERIFY2(written.contains("Checks:\n" + printed), qPrintable(written));
    // The settings are looked for with four spaces in front, as the report indents them. The
    // version numbers are left open after their first part.
    for (const char *part :
         {"Program: zorvexctl 1.", "Qt: 6.", "System: ", "Port list:", "Network: Lab",
          "    ComPort=97", "    HostStr=127.0.0.1", "    Arvik-60=1", "Last operation's log:"})
        QVERIFY2(written.contains(QString::fromUtf8(part)), part);

    // The same QProcess is used again, which is possible since the first run has ended; it keeps
    // the environment set above.
    ctl.start(QStringLiteral(ZORVEXCTL_PROGRAM),
              {"doctor", "--report", config.path() + "/no-folder/report.txt"});
    QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 60000);
    // Differs from the 1 of a failed check, so a script can tell a missing report from a finding.
    QCOMPARE(ctl.exitCode(), 4);
    QVERIFY(ctl.readAllStandardError().contains("cannot write the report"));
}

void TestZorvexDoctor::networkGiven_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QString>("address"); // in network.address's finding
    // Only wifi.bus counts as failed. The address check cannot name an address either, but it
    // refers to the cause instead of adding a second failure.
    QTest::newRow("no network known")
        << QStringList() << QStringList{"wifi.bus"} << "(see wifi.bus)";
    QTest::newRow("--network given")
        << QStringList{"--network", "Lab"} << QStringList() << "remembered at 127.0.0.1";
}

// With no system bus: --network makes the Wi-Fi checks unneeded; without it,
// the address check points at the Wi-Fi check that was printed.
void TestZorvexDoctor::networkGiven()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, failed);
    QFETCH(QString, address);
    TempConfig config;
    QVERIFY(QDir().mkpath(config.path() + "/Tarvelle/Zorvex"));
    QVERIFY(WriteAll(config.path() + "/Tarvelle/Zorvex/Zorva.ini", "[Lab]\nHostStr=127.0.0.1\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + config.path() + "/no-bus");
    QProcess ctl;
    ctl.setProcessEnvironment(env);
    ctl.start(QStringLiteral(ZORVEXCTL_PROGRAM), QStringList{"--json", "doctor"} + arguments);
    QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 60000);
    const QByteArray out = ctl.readAllStandardOutput();
    const QJsonObject report = QJsonDocument::fromJson(out).object();
    QVERIFY2(FailedIds(report) == failed, out.constData());
    QVERIFY2(Remedy(report, "network.address").contains(address), out.constData());
    // The Wi-Fi check stays in the report as passed and gives the reason why it was not needed.
    if (failed.isEmpty())
        QVERIFY2(Remedy(report, "wifi.bus").contains("network given on the command line"),
                 out.constData());
}

// Ctrl+C ends it with 130, even while NetworkManager keeps it waiting.
void TestZorvexDoctor::interrupted()
{
    TempConfig config;
    // With NetworkManager silent the child is kept waiting, so it is still at work when the signal
    // arrives.
    m_network.pauseService();
    CtlProcess ctl({"doctor"});
    // Once it catches Ctrl+C (however slowly it starts on a busy machine).
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(ctl.process().processId(), SIGINT), 30000);
    // Sent before the handler was in place, SIGINT would kill the child by its default action, and
    // there would be no exit status of its own to check.
    ctl.signal(SIGINT);
    const CtlResult result = ctl.finish(30000);
    m_network.resumeService();
    // 130 is 128 + 2, the number of SIGINT, as shells report a command ended by Ctrl+C.
    QCOMPARE(result.exitCode, 130);
}

// The tests need an event loop and D-Bus but no windows, so a QCoreApplication will do and no
// display is required.
QTEST_GUILESS_MAIN(TestZorvexDoctor)
#include "tst_zorvexdoctor.moc"
