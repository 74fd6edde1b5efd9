#include "EndToEnd.h"
#include "Scenario.h"

#include "app/RunApplication.h"

#include <QApplication>
#include <QTest>

// The whole run, from the windows' creation to the end of the message loop.
class TestProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void endsWithoutWifiNetwork();
    void closingDuringStartupProbeEndsAndSaves();

private:
    NetworkManagerMock m_network;
};

void TestProgram::endsWithoutWifiNetwork()
{
    EndToEnd world(m_network);
    const QString ini = DomeSection({"ComPort=97", "Active=Serial", "Autoscan=1"});
    QVERIFY(world.prepare(QByteArray(), ini));
    world.windows.services.networkName = &world.name;

    QCOMPARE(RunApplication(world.windows.services), 0);

    QCOMPARE(world.windows.prompts.messages, QStringList{"Connect to Zorvex Wi-Fi network"});
    QCOMPARE(world.receivedRuns(), QStringList()); // nothing probed
    QCOMPARE(world.windows.iniText(), ini);        // nothing saved without a network
}

void TestProgram::closingDuringStartupProbeEndsAndSaves()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection({"ComPort=97", "Active=Serial", "Autoscan=1"})));
    world.sim.setActiveInterface(ControllerSim::Interface::WiFi); // silent on serial
    world.windows.services.networkName = &world.name;

    // The user closes the main window while the start-up probe waits.
    QObject::connect(&world.sim, &ControllerSim::commandReceived, &world.sim,
                     [](ControllerSim::Link, const QString &command) {
                         if (command != QLatin1String("KWGv!"))
                             return;
                         const auto windows = QApplication::topLevelWidgets();
                         for (QWidget *window : windows) {
                             if (window->objectName() == QLatin1String("MainForm") &&
                                 window->isVisible())
                                 window->close();
                         }
                     });

    QCOMPARE(RunApplication(world.windows.services), 0);

    // The probe stopped instead of running out its 2 x 51 writes.
    QVERIFY(world.sim.count(ControllerSim::Link::Serial, QStringLiteral("KWGv!")) <= 2);
    // Program end saved the network's settings once more.
    QCOMPARE(world.windows.iniText(),
             QStringLiteral("[Dome AP]\r\nComPort=97\r\nActive=Serial\r\nAutoscan=1\r\n"
                            "HostStr=192.168.77.1\r\nPort=54372\r\nArvik-60=0\r\nProtocol=-1\r\n"));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
