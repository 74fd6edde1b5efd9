#include "SimFixture.h"

#include "link/Commands.h"
#include "link/LinkLimits.h"
#include "link/StopFlag.h"
#include "link/UdpExchange.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

using Faults = ControllerSim::Faults;
Q_DECLARE_METATYPE(ControllerSim::Faults)

class TestUdpExchange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void stopRuleAndFraming_data();
    void stopRuleAndFraming();
    void strangerIgnoredControllerTaken();
    void probe_data();
    void probe();
    void noController_data();
    void noController();
    void floodStaysWithinCap();
    void stopEndsExchangeAtOnce();
    void eventsFlowWhileWaiting();

private:
    UdpExchange exchange() const
    {
        return UdpExchange(QStringLiteral("127.0.0.1"), QString::number(m_sim->sim.udpPort()),
                           m_stop.get());
    }

    std::unique_ptr<SimFixture> m_sim;
    std::unique_ptr<StopFlag> m_stop;
};

void TestUdpExchange::init()
{
    m_stop = std::make_unique<StopFlag>();
    m_sim = std::make_unique<SimFixture>();
    QVERIFY(m_sim->start());
    m_sim->sim.setActiveInterface(ControllerSim::Interface::WiFi);
    m_sim->sim.setProtocol(ControllerSim::Protocol::Udp);
}

void TestUdpExchange::cleanup()
{
    m_sim.reset();
    m_stop.reset();
}

void TestUdpExchange::stopRuleAndFraming_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<ControllerSim::Protocol>("protocol");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("writes");
    QTest::addColumn<QString>("reply");

    const auto udp = ControllerSim::Protocol::Udp;
    Faults none;
    Faults stale;
    stale.staleBytes = "OLD!";
    Faults split;
    split.splitReply = true;
    Faults otherPort;
    otherPort.udpReplyFromOtherPort = true;

    QTest::newRow("probe: the end mark kept") << none << udp << "KWGv!" << 50 << 1 << "KWGv1.07!";
    QTest::newRow("switch to serial: KWX0!") << none << udp << "KWX!" << 50 << 1 << "KWX0!";
    QTest::newRow("protocol switch: KWY0!") << none << udp << "KWY!" << 50 << 1 << "KWY0!";
    QTest::newRow("preamble: no reply, Count + 1 datagrams")
        << none << udp << "###" << 3 << 4 << "";
    QTest::newRow("the whole datagram") << stale << udp << "KWGv!" << 50 << 1 << "OLD!KWGv1.07!";
    QTest::newRow("one datagram is one reply") << split << udp << "KWGv!" << 50 << 1 << "KW";
    QTest::newRow("reply from another port ignored") << otherPort << udp << "KWGv!" << 3 << 4 << "";
    QTest::newRow("TCP active: UDP not answered")
        << none << ControllerSim::Protocol::Tcp << "KWGv!" << 3 << 4 << "";
}

void TestUdpExchange::stopRuleAndFraming()
{
    QFETCH(Faults, faults);
    QFETCH(ControllerSim::Protocol, protocol);
    QFETCH(QString, command);
    QFETCH(int, count);
    QFETCH(int, writes);
    QFETCH(QString, reply);

    m_sim->sim.setFaults(faults);
    m_sim->sim.setProtocol(protocol);
    UdpExchange udp = exchange();
    QCOMPARE(udp.UDPString(command, count), reply);
    QCOMPARE(udp.writeCount(), writes);
    QTRY_COMPARE(m_sim->sim.count(ControllerSim::Link::Udp, command), writes);
    QCOMPARE(ReplyContains(reply, ReplyUdpToSerial), command == CmdSwitchInterface);
}

// A datagram from another port is dropped, and the controller's own reply that
// follows it is still taken.
void TestUdpExchange::strangerIgnoredControllerTaken()
{
    QUdpSocket controller;
    QUdpSocket stranger;
    QVERIFY(controller.bind(QHostAddress::LocalHost));
    QVERIFY(stranger.bind(QHostAddress::LocalHost));
    QList<QByteArray> commands;
    connect(&controller, &QUdpSocket::readyRead, &controller, [&] {
        while (controller.hasPendingDatagrams()) {
            const QNetworkDatagram command = controller.receiveDatagram();
            commands.append(command.data());
            stranger.writeDatagram("KWX0!", command.senderAddress(), quint16(command.senderPort()));
            if (commands.size() == 2)
                controller.writeDatagram("KWX1!", command.senderAddress(),
                                         quint16(command.senderPort()));
        }
    });

    UdpExchange udp(QStringLiteral("127.0.0.1"), QString::number(controller.localPort()),
                    m_stop.get());
    QCOMPARE(udp.UDPString(CmdSwitchInterface, SwitchRetries), QStringLiteral("KWX1!"));
    QCOMPARE(commands, QList<QByteArray>({"KWX!", "KWX!"}));
}

void TestUdpExchange::probe_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<int>("probes");
    Faults secondExchange;
    secondExchange.answerFromProbe = ProbeRetries + 2;
    QTest::newRow("answers at once") << Faults() << 1;
    QTest::newRow("answers only the second exchange") << secondExchange << 52;
}

void TestUdpExchange::probe()
{
    QFETCH(Faults, faults);
    QFETCH(int, probes);
    m_sim->sim.setFaults(faults);
    UdpExchange udp = exchange();
    QVERIFY(udp.IsWifiActiveUDP());
    QTRY_COMPARE(m_sim->sim.count(ControllerSim::Link::Udp, CmdGetVersion), probes);
    QCOMPARE(m_sim->sim.received().size(), probes);
}

void TestUdpExchange::noController_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port"); // "sim": the simulator's port; "free": a closed one
    QTest::addColumn<int>("maxWrites");

    QTest::newRow("port 0") << "127.0.0.1"
                            << "0" << 0;
    QTest::newRow("empty Port field") << "127.0.0.1"
                                      << "" << 0;
    QTest::newRow("empty Host field") << ""
                                      << "sim" << 0;
    QTest::newRow("host name that does not resolve") << "no such host"
                                                     << "sim" << 0;
    // The stack reports the closed port after the first datagram.
    QTest::newRow("refused port") << "127.0.0.1"
                                  << "free" << 2;
}

void TestUdpExchange::noController()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(int, maxWrites);
    if (port == QLatin1String("sim")) {
        port = QString::number(m_sim->sim.udpPort());
    } else if (port == QLatin1String("free")) {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost));
        port = QString::number(probe.localPort());
    }
    UdpExchange udp(host, port, m_stop.get());
    QCOMPARE(udp.UDPString(CmdGetVersion, ProbeRetries), QString());
    QVERIFY2(udp.writeCount() <= maxWrites, qPrintable(QString::number(udp.writeCount())));
    QVERIFY(!udp.IsWifiActiveUDP());
    QCOMPARE(m_sim->sim.received().size(), 0);
}

void TestUdpExchange::floodStaysWithinCap()
{
    Faults stream;
    stream.streamWithoutEnd = true;
    m_sim->sim.setFaults(stream);
    UdpExchange udp = exchange();
    const QString reply = udp.UDPString(CmdGetVersion, 3);
    QCOMPARE(udp.writeCount(), 1);
    QVERIFY(!reply.isEmpty());
    QVERIFY(reply.size() <= MaxReplyBytes);
}

void TestUdpExchange::stopEndsExchangeAtOnce()
{
    Faults silent;
    silent.silent = true;
    m_sim->sim.setFaults(silent);
    connect(&m_sim->sim, &ControllerSim::commandReceived, m_stop.get(), [this] {
        if (m_sim->sim.received().size() == 2)
            m_stop->raise();
    });
    UdpExchange udp = exchange();
    QVERIFY(!udp.IsWifiActiveUDP());
    QCOMPARE(udp.writeCount(), 2); // no further sends, no second exchange
    QCOMPARE(m_sim->sim.received().size(), 2);
}

void TestUdpExchange::eventsFlowWhileWaiting()
{
    Faults silent;
    silent.silent = true;
    m_sim->sim.setFaults(silent);
    QTimer ticker;
    ticker.setInterval(5);
    QSignalSpy ticks(&ticker, &QTimer::timeout);
    ticker.start();

    UdpExchange udp = exchange();
    QCOMPARE(udp.UDPString(CmdGetVersion, 5), QString());
    QCOMPARE(udp.writeCount(), 6);
    QVERIFY2(ticks.count() >= 10, qPrintable(QString::number(ticks.count())));
}

QTEST_GUILESS_MAIN(TestUdpExchange)
#include "tst_udpexchange.moc"
