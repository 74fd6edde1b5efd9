/*
 * Runs the reset command and the probe against a simulated controller, then checks the log, the
 * prompts and the commands that reached the simulator. The reset cases are rows of Scenario data,
 * which one test hands to RunScenario. The other two tests build their own EndToEnd world and act
 * from the simulator's commandReceived signal, so their clicks and closes land while a probe is
 * still waiting. The tests share one mock network.
 */
#include "Scenario.h"

#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QAction>
#include <QTest>

// The Wi-Fi reset, and what happens when the user acts while an operation waits.
class TestReset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A failure here makes Qt Test skip the test functions, so none of them runs without the mock
    // network.
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void reset_data();
    void reset();
    void menuDuringTestStartsNothing();
    void closingDuringProbeEndsPromptly();

private:
    NetworkManagerMock m_network;
};

void TestReset::reset_data()
{
    QTest::addColumn<Scenario>("row");
    const auto resetMenu = [](EndToEnd &w) { w.windows.main()->MMFileReset->trigger(); };
    const QString wifiNet = QStringLiteral("HostStr=127.0.0.1\r\nPort={PORT}");
    const QStringList done = {"Zorvex Wi-Fi controller reset.", "Click on \"Test All\" button", ""};
    const QStringList failed = {"Reset operation failed!", "Click on \"Test All\" button", ""};

    // One Scenario serves several rows. Each row stores a copy, so a block sets only what differs,
    // and a field set earlier carries over: "over TCP" keeps the answer, log, status and question
    // of "over serial".
    Scenario s;
    s.act = resetMenu;
    s.ini = DomeSection({wifiNet, "ComPort=97", "Active=Serial"});
    s.answers = {true};
    s.log = done;
    s.status = QStringLiteral("Active Port");
    s.active = aiSerial;
    s.received = QStringList{"Serial KWR! x1"};
    s.questions = QStringList{"Reset Wi-Fi controller?"};
    QTest::newRow("over serial") << s;

    s.ini = DomeSection({wifiNet, "ComPort=97", "Active=WiFi"});
    s.interfaceKind = ControllerSim::Interface::WiFi;
    s.active = aiWiFi;
    s.received = QStringList{"Tcp KWGv! x1", "Tcp KWR! x1"};
    QTest::newRow("over TCP") << s;

    s.ini = DomeSection({wifiNet, "ComPort=97", "Active=WiFi", "Arvik-60=1"});
    s.protocol = ControllerSim::Protocol::Udp;
    // The 102 TCP probes are a full unanswered run of 2 x 51 writes; only then is UDP tried, where
    // the first probe is answered and the reset follows.
    s.received = QStringList{"Tcp KWGv! x102", "Udp KWGv! x1", "Udp KWR! x1"};
    QTest::newRow("over UDP with Arvik-60") << s;

    // Starting afresh drops the interface, protocol and expected traffic of the UDP row.
    s = Scenario();
    s.act = resetMenu;
    s.ini = DomeSection({wifiNet, "ComPort=97", "Active=Serial"});
    s.portText = QStringLiteral("Not selected");
    s.answers = {true};
    s.log = failed;
    s.status = QStringLiteral("Active Port");
    s.selectorEnabled = false;
    s.active = aiSerial;
    s.questions = QStringList{"Reset Wi-Fi controller?"};
    QTest::newRow("fails with Not selected, without any traffic") << s;

    s.portText.reset();
    s.answers = {false};
    s.log = QStringList();
    QTest::newRow("declined") << s;
}

void TestReset::reset()
{
    QFETCH(Scenario, row);
    RunScenario(m_network, row);
}

void TestReset::menuDuringTestStartsNothing()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection({"ComPort=97", "Active=Serial"})));
    world.sim.setActiveInterface(ControllerSim::Interface::WiFi); // silent on serial
    // Yes answers are ready, so a Reset or Switch that did get as far as asking would go ahead and
    // show in the traffic too.
    world.windows.prompts.answers = {true, true};
    world.createWindows();
    TMainForm *main = world.windows.main();
    TSettingsForm *settings = world.windows.settings();

    // While the probe waits, the user picks Reset, Switch and Test All.
    bool pressed = false;
    QObject::connect(&world.sim, &ControllerSim::commandReceived, main,
                     [&](ControllerSim::Link, const QString &command) {
                         if (pressed || command != QLatin1String("KWGv!"))
                             return;
                         // Set before the triggers, because the probe repeats its command and the
                         // handler must act on the first one only.
                         pressed = true;
                         main->MMFileReset->trigger();
                         main->MMEditSwitch->trigger();
                         settings->bTestCOMsClick();
                     });
    settings->bTestCOMClick();

    QVERIFY(pressed);
    QCOMPARE(world.windows.prompts.questions, QStringList());
    QCOMPARE(main->LogLines(), QStringList({"Testing COM97", "", "Device not found", ""}));
    // One test's traffic and no more: 204 is 4 x 51 probe writes, and a reset would have added
    // KWR!.
    QCOMPARE(world.receivedRuns(), QStringList({"Serial ### x4", "Serial KWGv! x204"}));
}

void TestReset::closingDuringProbeEndsPromptly()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection({"ComPort=97", "Active=Serial", "Autoscan=1"})));
    world.sim.setActiveInterface(ControllerSim::Interface::WiFi); // silent on serial
    world.createWindows();
    TMainForm *main = world.windows.main();

    // Connected before the window is shown, so the first probe command is not missed.
    QObject::connect(&world.sim, &ControllerSim::commandReceived, main,
                     [&](ControllerSim::Link, const QString &command) {
                         if (command == QLatin1String("KWGv!") && main->isVisible())
                             main->close();
                     });
    main->show();
    // Closing is awaited first, since OperationRunning is also false before the probe starts.
    QTRY_VERIFY(world.windows.state.Closing.isRaised());
    QTRY_VERIFY(!world.windows.state.OperationRunning);
    // The probe stopped at once instead of running out its 2 x 51 writes.
    QVERIFY(world.sim.count(ControllerSim::Link::Serial, QStringLiteral("KWGv!")) <= 2);

    // Program end saves once more.
    world.windows.settings()->FormDestroy();
    QCOMPARE(main->LogLines().count(QStringLiteral("Zorvex connected to Dome AP")), 1);
    QVERIFY(world.windows.iniText().contains(QStringLiteral("Active=Serial")));
}

QTEST_MAIN(TestReset)
#include "tst_reset.moc"
