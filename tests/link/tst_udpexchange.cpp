#include "WiFiSimFixture.h"

#include "link/Commands.h"
#include "link/LinkLimits.h"
#include "link/UdpExchange.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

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
    void floodStaysWithinCap();

private:
    WiFiSimFixture<UdpExchange> m_wifi;
};

void TestUdpExchange::init()
{
    QVERIFY(m_wifi.start(ControllerSim::Protocol::Udp));
}

void TestUdpExchange::cleanup()
{
    m_wifi.reset();
}

void TestUdpExchange::stopRuleAndFraming_data()
{
    using Fixture = WiFiSimFixture<UdpExchange>;
    Fixture::addFramingColumns();
    Faults otherPort;
    otherPort.udpReplyFromOtherPort = true;

    QTest::newRow("protocol switch: KWY0!") << Faults() << "KWY!" << 50 << 1 << "KWY0!";
    QTest::newRow("the whole datagram")
        << Fixture::staleBytes() << "KWGv!" << 50 << 1 << "OLD!KWGv1.07!";
    QTest::newRow("one datagram is one reply")
        << Fixture::splitReply() << "KWGv!" << 50 << 1 << "KW";
    QTest::newRow("reply from another port ignored") << otherPort << "KWGv!" << 3 << 4 << "";
}

void TestUdpExchange::stopRuleAndFraming()
{
    m_wifi.checkFramingRow();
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
                    m_wifi.stop());
    QCOMPARE(udp.UDPString(CmdSwitchInterface, SwitchRetries), QStringLiteral("KWX1!"));
    QCOMPARE(commands, QList<QByteArray>({"KWX!", "KWX!"}));
}

void TestUdpExchange::floodStaysWithinCap()
{
    Faults stream;
    stream.streamWithoutEnd = true;
    m_wifi.sim().setFaults(stream);
    UdpExchange udp = m_wifi.exchange();
    const QString reply = udp.UDPString(CmdGetVersion, 3);
    QCOMPARE(udp.writeCount(), 1);
    QVERIFY(!reply.isEmpty());
    QVERIFY(reply.size() <= MaxReplyBytes);
}

QTEST_GUILESS_MAIN(TestUdpExchange)
#include "tst_udpexchange.moc"
