#include "SimFixture.h"

#include "link/ControllerSession.h"
#include "link/StopFlag.h"

#include <QTest>

// The run's controller link: where it reads the controller's address, and
// which link each of its exchanges takes.
class TestControllerSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newAddressCountsFromTheNextExchange_data();
    void newAddressCountsFromTheNextExchange();
    void serialGoesThroughThePortsFolder();
};

void TestControllerSession::newAddressCountsFromTheNextExchange_data()
{
    QTest::addColumn<ControllerSim::Protocol>("protocol");
    QTest::newRow("TCP") << ControllerSim::Protocol::Tcp;
    QTest::newRow("UDP") << ControllerSim::Protocol::Udp;
}

// As the settings dialog hands it on: a Port typed between two exchanges counts
// from the next one, with no new session.
void TestControllerSession::newAddressCountsFromTheNextExchange()
{
    QFETCH(ControllerSim::Protocol, protocol);
    SimFixture fixture;
    QVERIFY(fixture.start());
    fixture.sim.setActiveInterface(ControllerSim::Interface::WiFi);
    fixture.sim.setProtocol(protocol);
    const bool tcp = protocol == ControllerSim::Protocol::Tcp;
    const quint16 simPort = tcp ? fixture.sim.tcpPort() : fixture.sim.udpPort();

    StopFlag stop;
    ControllerSession session(&stop);
    const QString host = QStringLiteral("127.0.0.1");
    session.setAddress(host, QString()); // empty: no port to reach
    const auto probe = [&] { return tcp ? session.IsWifiActiveTCP() : session.IsWifiActiveUDP(); };

    QVERIFY(!probe());
    session.setAddress(host, QString::number(simPort));
    QVERIFY(probe());
    const auto link = tcp ? ControllerSim::Link::Tcp : ControllerSim::Link::Udp;
    QVERIFY(fixture.sim.count(link, QStringLiteral("KWGv!")) > 0);
}

void TestControllerSession::serialGoesThroughThePortsFolder()
{
    SimFixture fixture;
    QVERIFY(fixture.start());
    fixture.sim.setActiveInterface(ControllerSim::Interface::Serial);

    StopFlag stop;
    ControllerSession session(&stop);
    QVERIFY(!session.IsSerialActive(SimFixture::ComNumber)); // no ports folder yet
    const QStringList notes = session.takeLinkNotes();
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().startsWith(
                 QStringLiteral("COM%1 is not on this computer").arg(SimFixture::ComNumber)),
             qPrintable(notes.first()));
    session.setPortsDir(fixture.portsDir());
    QVERIFY(session.IsSerialActive(SimFixture::ComNumber));
    QCOMPARE(session.takeLinkNotes(), QStringList());
    QVERIFY(!session.VaCom->isOpen()); // opened for each exchange only
}

QTEST_GUILESS_MAIN(TestControllerSession)
#include "tst_controllersession.moc"
