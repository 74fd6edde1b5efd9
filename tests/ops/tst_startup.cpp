/*
 * Checks what the main window does about the remembered link when it is first shown, with and
 * without a Wi-Fi network. noWifiNetwork and the startup rows run an EndToEnd world or a Scenario
 * over the NetworkManagerMock that initTestCase starts, while the two tests about the reason for a
 * missing network set it directly on a WindowsFixture. startup_data fills a Scenario with
 * settings, an action and the expected log, status and traffic, and startup hands it to
 * RunScenario. Several rows are made by changing the Scenario of the row before, so the order of
 * the assignments matters.
 */
#include "Scenario.h"

#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QTest>

// Lets the enum be a column type of the test table, which addColumn and QFETCH handle through Qt's
// meta types.
Q_DECLARE_METATYPE(NoNetworkReason)

// The check of the remembered link when the main window is first shown.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // When this fails, Qt Test runs none of the test functions, so the mock's own error text is
    // the one message to look for.
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void noWifiNetwork();
    void noNetworkExplained_data();
    void noNetworkExplained();
    void lookAgainFindsTheNetwork();
    void startup_data();
    void startup();

private:
    NetworkManagerMock m_network;
};

void TestStartup::noWifiNetwork()
{
    EndToEnd world(m_network);
    // The settings do hold a serial record with Autoscan on. The empty log and the empty
    // receivedRuns() below therefore show that a record alone starts nothing while there is no
    // network.
    QVERIFY(
        world.prepare(QByteArray(), DomeSection({"ComPort=97", "Active=Serial", "Autoscan=1"})));
    world.createWindows();
    TMainForm *main = world.windows.main();
    main->show();
    QTRY_VERIFY(world.windows.state.Closing.isRaised()); // the window closed: the program ends
    QVERIFY(!main->isVisible());
    // Comparing the whole list also catches a second prompt, not just a wrong text.
    QCOMPARE(world.windows.prompts.messages, QStringList{"Connect to Zorvex Wi-Fi network"});
    QCOMPARE(main->LogLines(), QStringList());
    QCOMPARE(world.receivedRuns(), QStringList());
    QVERIFY(!world.windows.settings()->isVisible());
}

namespace {

// Autoscan=0 keeps the expected log short: it ends after the remembered interface is named, with
// no line about a connection being tried.
const QByteArray kDomeOnWifi = "[Dome AP]\r\nActive=WiFi\r\nAutoscan=0\r\n";

} // namespace

// Where the system tells why there is no network, the message says it and what
// to do, instead of the bare "Connect to Zorvex Wi-Fi network"; closed, it
// still ends the program.
void TestStartup::noNetworkExplained_data()
{
    QTest::addColumn<NoNetworkReason>("reason");
    QTest::addColumn<QStringList>("words"); // the cause's and the fix's
    QTest::addColumn<QStringList>("pages"); // the settings pages offered
    QTest::newRow("location access off")
        << NoNetworkReason::LocationOff
        << QStringList{"location access is off", "\"Let desktop apps access your location\""}
        << QStringList{"ms-settings:privacy-location"};
    QTest::newRow("service stopped")
        << NoNetworkReason::ServiceStopped
        << QStringList{"WLAN AutoConfig service (wlansvc)", "is not running", "Automatic", "Start"}
        << QStringList{};
    QTest::newRow("no adapter") << NoNetworkReason::NoAdapter
                                << QStringList{"no Wi-Fi adapter", "Device Manager"}
                                << QStringList{};
    QTest::newRow("radio off") << NoNetworkReason::RadioOff
                               << QStringList{"Wi-Fi is turned off", "airplane mode"}
                               << QStringList{};
    // Here the bare sentence is still part of the message, but the cause has to stand beside it.
    QTest::newRow("not connected")
        << NoNetworkReason::NotConnected
        << QStringList{"not connected to a network", "Connect to Zorvex Wi-Fi network"}
        << QStringList{};
}

void TestStartup::noNetworkExplained()
{
    QFETCH(NoNetworkReason, reason);
    QFETCH(QStringList, words);
    QFETCH(QStringList, pages);
    WindowsFixture fixture;
    fixture.writeIni(kDomeOnWifi);
    // The settings and the reason are both in place before the windows are created and shown.
    fixture.name.reason = reason;
    fixture.create();
    fixture.main()->show();
    QTRY_VERIFY(fixture.state.Closing.isRaised());
    // A failed QCOMPARE returns from the test, so first() below is not reached with an empty list.
    QCOMPARE(fixture.prompts.messages.size(), 1);
    const QString message = fixture.prompts.messages.first();
    // Looks for fragments, so the wording around them may change; a miss prints the whole message.
    for (const QString &word : words)
        QVERIFY2(message.contains(word), qPrintable(message));
    QCOMPARE(fixture.prompts.settingsPages, pages);
    QCOMPARE(fixture.main()->LogLines(), QStringList());
}

// Looked at again once the user has mended it (a look that still finds
// nothing asks again): the check goes on in the same run, on the record of the
// network it then finds.
void TestStartup::lookAgainFindsTheNetwork()
{
    WindowsFixture fixture;
    fixture.writeIni(kDomeOnWifi);
    fixture.name.reason = NoNetworkReason::LocationOff;
    // One answer for each of the two messages expected below.
    fixture.prompts.lookAgain = {true, true};
    int looks = 0;
    // The first look changes nothing, so the message comes again; the second sets the name, so the
    // check can go on. That makes two messages and then a connected network.
    fixture.prompts.beforeLookingAgain = [&] {
        if (++looks == 2)
            fixture.name.ssid = QStringLiteral("Dome AP");
    };
    fixture.create();
    QCOMPARE(fixture.state.ActiveInterface, aiSerial); // nothing loaded without a network
    // Called directly instead of through show(), and the results are compared right after it
    // returns, without waiting.
    fixture.main()->FormShow();
    QCOMPARE(fixture.prompts.messages.size(), 2);
    // The reason stays LocationOff throughout, so the settings page is offered with both messages.
    QCOMPARE(fixture.prompts.settingsPages,
             QStringList(2, QStringLiteral("ms-settings:privacy-location")));
    QVERIFY(!fixture.state.Closing.isRaised());
    QCOMPARE(fixture.main()->LogLines(),
             (QStringList{"Connected to Dome AP", "", "Zorvex was previously connected to the ",
                          "WiFi interface", ""}));
    // It was aiSerial before the network was found, so the change proves that the record was
    // loaded during this same check.
    QCOMPARE(fixture.state.ActiveInterface, aiWiFi);
}

void TestStartup::startup_data()
{
    QTest::addColumn<Scenario>("row");
    const auto showMain = [](EndToEnd &w) { w.windows.main()->FormShow(); };
    const QStringList connected = {"Connected to Dome AP", ""};
    // The serial text has no space after its last "the", the Wi-Fi text below has one; keep that
    // difference when editing these lines.
    const QStringList wasSerial = {"Zorvex was previously connected to the",
                                   "Serial interface on COM97", ""};
    const QStringList wasWifi = {"Zorvex was previously connected to the ", "WiFi interface", ""};
    const QStringList notActive = {"...but it does not appear to be active.", "Check Settings"};

    Scenario s;
    s.act = showMain;
    // The only section belongs to another network, so Dome AP has no record although the file is
    // not empty.
    s.ini = QStringLiteral("[Other]\r\nActive=Serial\r\n");
    s.log = connected +
            QStringList{"No record of previous configuration being saved.", "Check Settings", ""};
    s.status = QStringLiteral("Active Port");
    s.active = aiNone;
    s.settingsShown = true;
    QTest::newRow("a network seen for the first time") << s;

    // Starting from a fresh Scenario drops what the row before had set; fields not assigned here
    // keep their defaults.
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

    // Goes on from the row above with the same settings; only the controller's interface and the
    // expected results change.
    s.interfaceKind = ControllerSim::Interface::WiFi; // silent on serial
    s.log = connected + wasSerial + notActive;
    s.status = QString();
    s.selectorEnabled = true;
    s.received = QStringList{"Serial KWGv! x102"}; // two exchanges of 51 writes
    s.settingsShown = true;
    QTest::newRow("remembered serial, Autoscan on, not found") << s;

    s = Scenario();
    s.act = showMain;
    // With Autoscan=0 the record is still announced and made active, but no traffic is listed as
    // expected.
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
    // As on serial, two exchanges of 51 writes make 102.
    s.received = QStringList{"Tcp KWGv! x102"}; // UDP is never tried
    QTest::newRow("remembered Wi-Fi, Arvik-60 off, controller on UDP") << s;

    // Only the Arvik-60 setting differs from the row above. TCP still uses up its 102 writes
    // before a single UDP write finds the controller.
    s.ini = DomeSection(
        {"HostStr=127.0.0.1", "Port={PORT}", "Active=WiFi", "Autoscan=1", "Arvik-60=1"});
    s.log = connected + wasWifi + QStringList{"Zorvex active on Wi-Fi (UDP)", ""};
    s.status = QStringLiteral("Wi-Fi interface active: UDP");
    // Index 1 goes with UDP and 0 with TCP.
    s.index = 1;
    s.received = QStringList{"Tcp KWGv! x102", "Udp KWGv! x1"};
    QTest::newRow("remembered Wi-Fi, Arvik-60 on, controller on UDP") << s;

    // Arvik-60 is still 1 from the row above, yet no UDP write is expected, because TCP answers
    // the first one. The index has to be put back to 0, since the Scenario still carries 1.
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
    // A new start-up case needs only another row in startup_data, not another test body.
    RunScenario(m_network, row);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
