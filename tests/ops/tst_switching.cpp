/*
 * Checks the Switch command of the main window, which either changes between serial and Wi-Fi or,
 * after another protocol was picked in the selector, swaps TCP and UDP. switching_data builds a
 * Scenario for each case, and switching passes it to RunScenario together with the shared
 * NetworkManagerMock. The expected traffic shows which command leaves on the old link and what
 * follows on the new one. The protocol rows use real mouse clicks through clickUdpThenSwitch; the
 * others call the button's handler or trigger the menu action directly.
 */
#include "Scenario.h"

#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The interface switch and the Wi-Fi protocol swap.
class TestSwitching : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A mock that does not start fails the whole class here, before a row could give a misleading
    // result.
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void switching_data();
    void switching();

private:
    NetworkManagerMock m_network;
};

namespace {

// The user clicks "UDP/IP" in the selector, then the Switch button: the focus
// leaves the selector on the way.
void clickUdpThenSwitch(EndToEnd &w)
{
    TMainForm *main = w.windows.main();
    // Real clicks and focus changes need a shown and active window, so both are waited for before
    // the first click.
    main->show();
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    // Without this wait the clicks could come before the remembered record has been dealt with.
    QTRY_VERIFY(!main->LogLines().isEmpty()); // the start-up check has run
    QTest::mouseClick(main->findChild<QRadioButton *>(QStringLiteral("rgProtocolUDP")),
                      Qt::LeftButton);
    // Confirms that the click reached the radio button before Switch is pressed; otherwise the
    // next click would ask for an interface switch.
    QCOMPARE(main->ProtocolIndex(), 1);
    QCOMPARE(main->rgProtocol->toolTip(), QStringLiteral("UDP (Orbalin)"));
    QTest::mouseClick(main->bSwitch, Qt::LeftButton);
}

} // namespace

void TestSwitching::switching_data()
{
    QTest::addColumn<Scenario>("row");
    const auto switchButton = [](EndToEnd &w) { w.windows.main()->bSwitchClick(); };
    const auto switchMenu = [](EndToEnd &w) { w.windows.main()->MMEditSwitch->trigger(); };
    // One list entry that holds two settings lines, shared by the rows below.
    const QString wifiNet = QStringLiteral("HostStr=127.0.0.1\r\nPort={PORT}");

    Scenario s;
    s.act = switchButton;
    s.ini = DomeSection({wifiNet, "ComPort=97", "Active=Serial"});
    // The answers are matched by the questions expected further down, here one of each.
    s.answers = {true};
    s.log = QStringList{"Switching to Wi-Fi...", "", "Wi-Fi interface active", ""};
    s.status = QString();
    s.active = aiWiFi;
    // KWX! goes out once on the link being left, and the new side is then addressed over TCP as
    // well as UDP.
    s.received = QStringList{"Serial KWX! x1", "Tcp ### x4", "Udp ### x4"}; // then both preambles
    s.questions = QStringList{"Switch interface from Serial to Wi-Fi?"};
    s.simInterface = ControllerSim::Interface::WiFi;
    // The new interface is saved while the serial port's number stays in the record.
    s.savedLines = QStringList{"Active=WiFi", "ComPort=97"};
    QTest::newRow("serial to Wi-Fi") << s;

    s = Scenario();
    s.act = switchMenu;
    s.ini = DomeSection({wifiNet, "ComPort=97", "Active=WiFi"});
    s.interfaceKind = ControllerSim::Interface::WiFi;
    s.answers = {true};
    s.log = QStringList{"Switching to Serial interface...", "", "Zorvex active on COM97", ""};
    s.status = QStringLiteral("Serial interface active: COM97");
    s.selectorEnabled = false;
    s.active = aiSerial;
    // The order counts: the command to the controller goes over TCP before anything is sent on
    // serial.
    s.received = QStringList{"Tcp KWX! x1", "Serial ### x4"};
    s.questions = QStringList{"Switch interface from Wi-Fi to Serial?"};
    s.simInterface = ControllerSim::Interface::Serial;
    QTest::newRow("Wi-Fi to serial from the menu") << s;

    s = Scenario();
    s.act = switchButton;
    s.ini = DomeSection({wifiNet, "ComPort=97", "Active=Serial"});
    // After a No, serial stays active and neither log lines nor traffic are set as expected.
    s.answers = {false};
    s.status = QStringLiteral("Active Port");
    s.selectorEnabled = false;
    s.active = aiSerial;
    s.questions = QStringList{"Switch interface from Serial to Wi-Fi?"};
    s.simInterface = ControllerSim::Interface::Serial;
    QTest::newRow("declined with No") << s;

    s = Scenario();
    s.act = switchButton;
    // There is no Active line, so no interface is known; the question still names Wi-Fi as the one
    // being left.
    s.ini = DomeSection({wifiNet, "ComPort=97"});
    s.answers = {true};
    s.log = QStringList{"Switching to Serial interface...", "", "Check Settings and try again",
                        "Click on \"Test COMs\" button", ""};
    s.status = QString();
    s.active = aiNone;
    // KWX! gets no answer over TCP and is written 51 times, the length of one full exchange in the
    // start-up rows too.
    s.received = QStringList{"Tcp KWX! x51", "Serial ### x4"}; // the preamble goes out regardless
    s.questions = QStringList{"Switch interface from Wi-Fi to Serial?"};
    QTest::newRow("from no known interface, the switch is to serial") << s;

    s = Scenario();
    s.act = switchButton;
    // The record asks for COM99 while the computer has just COM97, so no traffic is expected and
    // no interface is active afterwards.
    s.ini = DomeSection({wifiNet, "ComPort=99", "Active=Serial"});
    s.answers = {true};
    s.log = QStringList{"Switching to Wi-Fi...", "", "Click on \"Test Wi-Fi\" button", "",
                        "COM99 is not on this computer (its serial ports: COM97) - choose one "
                        "of those, or plug the adapter in"};
    s.status = QString();
    s.active = aiNone;
    s.questions = QStringList{"Switch interface from Serial to Wi-Fi?"};
    QTest::newRow("to Wi-Fi over a port that is not there") << s;

    s = Scenario();
    s.act = clickUdpThenSwitch;
    // Protocol=0 starts the row on TCP, so picking UDP is a real change.
    s.ini = DomeSection({wifiNet, "ComPort=97", "Active=WiFi", "Arvik-60=1", "Protocol=0"});
    s.interfaceKind = ControllerSim::Interface::WiFi;
    s.answers = {true};
    // The start-up lines, which the declined row at the end still expects, are gone: an accepted
    // swap begins the log anew.
    s.log = QStringList{"Wi-Fi interface active: UDP", ""};
    s.status = QStringLiteral("Wi-Fi interface active: UDP");
    s.index = 1;
    s.active = aiWiFi;
    // A swap sends KWY! over the old protocol; unlike an interface switch, no preamble follows.
    s.received = QStringList{"Tcp KWY! x1"};
    s.questions = QStringList{"Switch protocol from TCP to UDP?"};
    s.simInterface = ControllerSim::Interface::WiFi;
    QTest::newRow("UDP/IP then Switch swaps the protocol") << s;

    // Keeps the settings of the row above and presses Switch a second time without touching the
    // selector.
    s.act = [](EndToEnd &w) {
        clickUdpThenSwitch(w);
        QTest::mouseClick(w.windows.main()->bSwitch, Qt::LeftButton);
    };
    s.answers = {true, true};
    s.log = QStringList{"Switching to Serial interface...", "", "Zorvex active on COM97", ""};
    s.status = QStringLiteral("Serial interface active: COM97");
    s.selectorEnabled = false;
    s.active = aiSerial;
    // KWX! now travels over UDP, which shows that the swap had really taken effect before the
    // interface switch.
    s.received = QStringList{"Tcp KWY! x1", "Udp KWX! x1", "Serial ### x4"};
    s.questions =
        QStringList{"Switch protocol from TCP to UDP?", "Switch interface from Wi-Fi to Serial?"};
    s.simInterface = ControllerSim::Interface::Serial;
    QTest::newRow("the next Switch is an interface switch again") << s;

    s = Scenario();
    s.act = clickUdpThenSwitch;
    s.ini = DomeSection({wifiNet, "ComPort=97", "Active=WiFi", "Arvik-60=1", "Protocol=0"});
    s.interfaceKind = ControllerSim::Interface::WiFi;
    s.answers = {false};
    // The log is still the one from start-up, as the refusal adds nothing to it.
    s.log = QStringList{"Connected to Dome AP", "", "Zorvex was previously connected to the ",
                        "WiFi interface", ""};
    s.status = QStringLiteral("Active Port");
    s.index = 1; // the wanted protocol stays selected
    s.active = aiWiFi;
    s.questions = QStringList{"Switch protocol from TCP to UDP?"};
    QTest::newRow("a declined swap sends nothing") << s;
}

void TestSwitching::switching()
{
    QFETCH(Scenario, row);
    RunScenario(m_network, row);
}

QTEST_MAIN(TestSwitching)
#include "tst_switching.moc"
