#include "Scenario.h"

#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Test COMx, Test Wi-Fi and Test All.
class TestLinkTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void linkTests_data();
    void linkTests();
    void testAllLaterPortWins();
    void portThatCannotBeOpenedSaysWhy_data();
    void portThatCannotBeOpenedSaysWhy();
    void testAllGoesPastAPortThatDoesNotOpen();

private:
    NetworkManagerMock m_network;
};

void TestLinkTests::linkTests_data()
{
    QTest::addColumn<Scenario>("row");
    const auto testCom = [](EndToEnd &w) { w.windows.settings()->bTestCOMClick(); };
    const auto testWifi = [](EndToEnd &w) { w.windows.settings()->bTestWiFiClick(); };
    const auto testAll = [](EndToEnd &w) { w.windows.settings()->bTestCOMsClick(); };
    const QStringList wifiHeader = {"Testing Wi-Fi interface", ""};

    Scenario s;
    s.act = testCom;
    s.ini = DomeSection({"ComPort=97"});
    s.log = QStringList{"Testing COM97", "", "Zorvex active on COM97", ""};
    s.status = QStringLiteral("Serial interface active: COM97");
    s.selectorEnabled = false;
    s.active = aiSerial;
    s.received = QStringList{"Serial ### x4", "Serial KWGv! x1"};
    s.savedLines = QStringList{"ComPort=97", "Active=Serial"};
    QTest::newRow("Test COMx finds the controller") << s;

    s = Scenario();
    s.act = testCom;
    s.ini = DomeSection({"ComPort=97", "Active=Serial"});
    s.portText = QStringLiteral("Not selected");
    s.log = QStringList{"Testing COM0", "", "Device not found", ""};
    s.active = aiNone;
    QTest::newRow("Test COMx with Not selected") << s;

    s = Scenario();
    s.act = testWifi;
    s.ini = DomeSection({"HostStr=127.0.0.1", "Port={PORT}", "Active=Serial"});
    s.interfaceKind = ControllerSim::Interface::WiFi;
    s.log = wifiHeader + QStringList{"Zorvex active on Wi-Fi (TCP)", ""};
    s.status = QStringLiteral("Wi-Fi interface active: TCP");
    s.index = 0;
    s.active = aiWiFi;
    s.received = QStringList{"Tcp ### x6", "Tcp KWGv! x1"};
    QTest::newRow("Test Wi-Fi over TCP") << s;

    s.ini = DomeSection(
        {"HostStr=127.0.0.1", "Port={PORT}", "Active=Serial", "Arvik-60=1", "Protocol=1"});
    s.protocol = ControllerSim::Protocol::Udp;
    s.log = wifiHeader + QStringList{"Zorvex active on Wi-Fi (UDP)", ""};
    s.status = QStringLiteral("Wi-Fi interface active: UDP");
    s.index = 1;
    s.received = QStringList{"Udp ### x11", "Udp KWGv! x1"};
    s.savedLines = QStringList{"Active=WiFi", "Arvik-60=1", "Protocol=1"};
    QTest::newRow("Test Wi-Fi over UDP first when UDP is selected") << s;

    s = Scenario();
    s.act = testWifi;
    s.listen = false;
    s.ini = DomeSection({"HostStr=127.0.0.1", "Port={PORT}", "Active=Serial"});
    s.log =
        wifiHeader + QStringList{"Wi-Fi connection not found", "Check Settings and try again", ""};
    s.status = QString();
    s.active = aiNone;
    s.savedLines = QStringList{"Active=Serial"}; // the remembered interface stays
    QTest::newRow("Test Wi-Fi fails, Arvik-60 off") << s;

    s.ini = DomeSection({"HostStr=127.0.0.1", "Port={PORT}", "Active=Serial", "Arvik-60=1"});
    s.log = wifiHeader + QStringList{"Wi-Fi connection not found", ""};
    s.selectorEnabled = false;
    s.active = aiSerial; // unchanged
    QTest::newRow("Test Wi-Fi fails, Arvik-60 on") << s;

    s = Scenario();
    s.act = testAll;
    s.ini = DomeSection({"HostStr=127.0.0.1", "Port={PORT}", "ComPort=97"});
    s.interfaceKind = ControllerSim::Interface::WiFi;
    s.log = wifiHeader +
            QStringList{
                "Zorvex active on Wi-Fi (TCP)", "", "Testing COM ports...", "", "Testing COM97", "",
                "No active serial connection",  ""};
    s.status = QStringLiteral("Wi-Fi interface active: TCP");
    s.index = 0;
    s.active = aiWiFi;
    s.received = QStringList{"Tcp ### x6", "Tcp KWGv! x1", "Serial KWGv! x102"};
    QTest::newRow("Test All, controller on Wi-Fi only") << s;
}

void TestLinkTests::linkTests()
{
    QFETCH(Scenario, row);
    RunScenario(m_network, row);
}

void TestLinkTests::testAllLaterPortWins()
{
    // Two controllers answer on serial, COM97 and COM98; nothing on Wi-Fi.
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection({"HostStr=127.0.0.1", "Port={PORT}"}), false, 0));
    ControllerSim *first = world.addSerialController(97);
    ControllerSim *second = world.addSerialController(98);
    QVERIFY(first && second);
    world.createWindows();
    TSettingsForm *settings = world.windows.settings();
    QCOMPARE(settings->cbComPort->count(), 2);

    settings->bTestCOMsClick();

    TMainForm *main = world.windows.main();
    QCOMPARE(main->LogLines(),
             QStringList({"Testing Wi-Fi interface", "", "Wi-Fi connection not found",
                          "Check Settings and try again", "", "Testing COM ports...", "",
                          "Testing COM97", "", "Testing COM98", "", "Zorvex active on COM98", ""}));
    QCOMPARE(settings->cbComPort->currentText(), QStringLiteral("COM98"));
    QCOMPARE(main->lblActivePort->text(), QStringLiteral("Serial interface active: COM98"));
    QCOMPARE(int(world.windows.state.ActiveInterface), int(aiSerial));
    // No preamble in Test All; each controller answers its first probe.
    QCOMPARE(ControllerSim::runsOf(first->received()), QStringList{"Serial KWGv! x1"});
    QCOMPARE(ControllerSim::runsOf(second->received()), QStringList{"Serial KWGv! x1"});
}

void TestLinkTests::portThatCannotBeOpenedSaysWhy_data()
{
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<int>("mode"); // the device's, when not in use
    QTest::addColumn<QString>("why");
    QTest::newRow("held by another program")
        << true << 0 << "{DEVICE} is in use by zorvex-portholder (process";
    // Joining a group does not help here: a udev rule must change the device.
    QTest::newRow("root's alone")
        << false << 0600
        << "COM97: {DEVICE} (owner root, group tty, mode 0600) cannot be opened by nobody - only "
           "its owner may use it: a udev rule";
    QTest::newRow("for a group the user is not in")
        << false << 0660
        << "COM97: {DEVICE} (owner root, group dialout, mode 0660) cannot be opened by nobody, "
           "who is not in the group dialout - add yourself to it with \"sudo usermod -aG "
           "dialout nobody\"";
}

// Test COMx on a device that cannot be opened logs its usual lines, then one
// line naming the device and what to do about it.
void TestLinkTests::portThatCannotBeOpenedSaysWhy()
{
    QFETCH(bool, inUse);
    QFETCH(int, mode);
    QFETCH(QString, why);
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection({"ComPort=97"})));
    world.createWindows();
    const QString device =
        QFileInfo(QDir(world.windows.portsDir()).filePath(QStringLiteral("COM97")))
            .canonicalFilePath();
    QVERIFY(!device.isEmpty());
    world.windows.main()->ClearLog();

    QProcess holder;
    if (inUse) {
        // Another serial program opens the device by its own name, not by the
        // ports folder's link; the lock that marks it as taken is named after it.
        holder.start(QStringLiteral(PORT_HOLDER), {device});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
        world.windows.settings()->bTestCOMClick();
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    } else {
        // An ordinary user outside the device's group: the folders on the way to
        // the ports folder can be passed, the device (root's, 0620) cannot be opened.
        for (QString dir = world.windows.portsDir(); dir.size() > 1 && dir != QDir::tempPath();
             dir = QFileInfo(dir).path())
            QFile::setPermissions(dir,
                                  QFile::permissions(dir) | QFile::ExeOther | QFile::ReadOther);
        const QByteArray path = QFile::encodeName(device);
        QCOMPARE(::chown(path.constData(), 0, mode == 0660 ? 20 : 5), 0);
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        QVERIFY(::setegid(65534) == 0 && ::seteuid(65534) == 0);
        world.windows.settings()->bTestCOMClick();
        QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
    }

    // The lines Test COMx always logs, then one saying why, with what to do:
    // the check of this computer's verdict on the device.
    const QStringList lines = world.windows.main()->LogLines();
    QCOMPARE(lines.mid(0, 4), (QStringList{"Testing COM97", "", "Device not found", ""}));
    QCOMPARE(lines.size(), 5);
    why.replace(QStringLiteral("{DEVICE}"), device);
    QVERIFY2(lines.last().startsWith(why), qPrintable(lines.last()));
}

// Test All over a list holding a device whose open never returns (the stand-in
// StalledOpen holds it): the window's events keep flowing while the open waits,
// the port is given up and said why, and the next port is tried and found.
void TestLinkTests::testAllGoesPastAPortThatDoesNotOpen()
{
    if (!qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("stalledopen")))
        QSKIP("needs the stand-in for an open that never returns (not in sanitizer builds)");
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection({"HostStr=127.0.0.1", "Port={PORT}"}), false));
    QVERIFY(world.windows.addPort(QStringLiteral("COM96")));
    const QString stalled =
        QFileInfo(QDir(world.windows.portsDir()).filePath(QStringLiteral("COM96")))
            .canonicalFilePath();
    QVERIFY(!stalled.isEmpty());
    world.createWindows();
    TSettingsForm *settings = world.windows.settings();
    TMainForm *main = world.windows.main();
    QCOMPARE(settings->cbComPort->count(), 2);
    qputenv("ZORVEX_STALLED_OPEN", QFile::encodeName(stalled));

    // A timer of the window's thread, counted while COM96 is being tried.
    int ticksWhileStalled = 0;
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const QStringList lines = main->LogLines();
        if (lines.mid(lines.size() - 2) == QStringList{"Testing COM96", ""})
            ++ticksWhileStalled;
    });
    tick.start();
    settings->bTestCOMsClick();
    tick.stop();
    qunsetenv("ZORVEX_STALLED_OPEN");

    const QStringList lines = main->LogLines();
    QCOMPARE(lines.mid(0, 13),
             QStringList({"Testing Wi-Fi interface", "", "Wi-Fi connection not found",
                          "Check Settings and try again", "", "Testing COM ports...", "",
                          "Testing COM96", "", "Testing COM97", "", "Zorvex active on COM97", ""}));
    QCOMPARE(lines.size(), 14);
    QVERIFY2(lines.last().startsWith(stalled + " did not open within 5 seconds"),
             qPrintable(lines.last()));
    QCOMPARE(settings->cbComPort->currentText(), QStringLiteral("COM97"));
    // A window frozen in the open would have seen one tick at most.
    QVERIFY2(ticksWhileStalled >= 5, qPrintable(QString::number(ticksWhileStalled)));
}

QTEST_MAIN(TestLinkTests)
#include "tst_linktests.moc"
