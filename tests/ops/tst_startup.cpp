#include "Scenario.h"

#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QTest>

// The check of the remembered link when the main window is first shown.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void noWifiNetwork();
    void startup_data();
    void startup();

private:
    NetworkManagerMock m_network;
};

void TestStartup::noWifiNetwork()
{
    EndToEnd world(m_network);
    QVERIFY(
        world.prepare(QByteArray(), DomeSection({"ComPort=97", "Active=Serial", "Autoscan=1"})));
    world.createWindows();
    TMainForm *main = world.windows.main();
    main->show();
    QTRY_VERIFY(world.windows.state.Closing.isRaised()); // the window closed: the program ends
    QVERIFY(!main->isVisible());
    QCOMPARE(world.windows.prompts.messages, QStringList{"Connect to Zorvex Wi-Fi network"});
    QCOMPARE(main->LogLines(), QStringList());
    QCOMPARE(world.receivedRuns(), QStringList());
    QVERIFY(!world.windows.settings()->isVisible());
}

void TestStartup::startup_data()
{
    QTest::addColumn<Scenario>("row");
    const auto showMain = [](EndToEnd &w) { w.windows.main()->FormShow(); };
    const QStringList connected = {"Connected to Dome AP", ""};
    const QStringList wasSerial = {"Zorvex was previously connected to the",
                                   "Serial interface on COM97", ""};
    const QStringList wasWifi = {"Zorvex was previously connected to the ", "WiFi interface", ""};
    const QStringList notActive = {"...but it does not appear to be active.", "Check Settings"};

    Scenario s;
    s.act = showMain;
    s.ini = QStringLiteral("[Other]\r\nActive=Serial\r\n");
    s.log = connected +
            QStringList{"No record of previous configuration being saved.", "Check Settings", ""};
    s.status = QStringLiteral("Active Port");
    s.active = aiNone;
    s.settingsShown = true;
    QTest::newRow("a network seen for the first time") << s;

    s = Scenario();
    s.act = showMain;
    s.ini = DomeSection({"ComPort=97", "Active=Serial", "Autoscan=1"});
    s.log = connected + wasSerial + QStringList{"Zorvex active on COM97", ""};
    s.status = QStringLiteral("Serial interface active: COM97");
    s.selectorEnabled = false;
    s.active = aiSerial;
    s.received = QStringList{"Serial KWGv! x1"};
    s.settingsShown = false;
    QTest::newRow("remembered serial, Autoscan on, found") << s;

    s.interfaceKind = ControllerSim::Interface::WiFi; // silent on serial
    s.log = connected + wasSerial + notActive;
    s.status = QString();
    s.selectorEnabled = true;
    s.received = QStringList{"Serial KWGv! x102"}; // two exchanges of 51 writes
    s.settingsShown = true;
    QTest::newRow("remembered serial, Autoscan on, not found") << s;

    s = Scenario();
    s.act = showMain;
    s.ini = DomeSection({"ComPort=97", "Active=Serial", "Autoscan=0"});
    s.log = connected + wasSerial;
    s.status = QStringLiteral("Active Port");
    s.selectorEnabled = false;
    s.active = aiSerial;
    QTest::newRow("remembered serial, Autoscan off") << s;

    s = Scenario();
    s.act = showMain;
    s.ini = DomeSection(
        {"HostStr=127.0.0.1", "Port={PORT}", "Active=WiFi", "Autoscan=1", "Arvik-60=0"});
    s.interfaceKind = ControllerSim::Interface::WiFi;
    s.protocol = ControllerSim::Protocol::Udp;
    s.log = connected + wasWifi + notActive;
    s.status = QString();
    s.active = aiWiFi;
    s.received = QStringList{"Tcp KWGv! x102"}; // UDP is never tried
    QTest::newRow("remembered Wi-Fi, Arvik-60 off, controller on UDP") << s;

    s.ini = DomeSection(
        {"HostStr=127.0.0.1", "Port={PORT}", "Active=WiFi", "Autoscan=1", "Arvik-60=1"});
    s.log = connected + wasWifi + QStringList{"Zorvex active on Wi-Fi (UDP)", ""};
    s.status = QStringLiteral("Wi-Fi interface active: UDP");
    s.index = 1;
    s.received = QStringList{"Tcp KWGv! x102", "Udp KWGv! x1"};
    QTest::newRow("remembered Wi-Fi, Arvik-60 on, controller on UDP") << s;

    s.protocol = ControllerSim::Protocol::Tcp;
    s.log = connected + wasWifi + QStringList{"Zorvex active on Wi-Fi (TCP)", ""};
    s.status = QStringLiteral("Wi-Fi interface active: TCP");
    s.index = 0;
    s.received = QStringList{"Tcp KWGv! x1"};
    QTest::newRow("remembered Wi-Fi, controller on TCP") << s;
}

void TestStartup::startup()
{
    QFETCH(Scenario, row);
    RunScenario(m_network, row);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
