/*
 * Checks the UDP exchange against two kinds of unwanted traffic: datagrams from a port other than
 * the controller's, and a flood. The first test plays both senders with plain sockets, because the
 * order of their datagrams matters; the second uses the simulator. The socket handlers share the
 * test's thread, so they run only while the exchange processes events.
 */
#include "WiFiSimFixture.h"

#include "link/Commands.h"
#include "link/LinkLimits.h"
#include "link/UdpExchange.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

using Faults = ControllerSim::Faults;

// What only the UDP exchange does: whose datagram it takes, and how much of a
// flood.
class TestUdpExchange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void strangerIgnoredControllerTaken();
    void floodStaysWithinCap();
};

// A datagram from another port is dropped, and the controller's own reply that
// follows it is still taken.
void TestUdpExchange::strangerIgnoredControllerTaken()
{
    QUdpSocket controller;
    QUdpSocket stranger;
    QVERIFY(controller.bind(QHostAddress::LocalHost));
    QVERIFY(stranger.bind(QHostAddress::LocalHost));
    QList<QByteArray> commands;
    // The first command gets only the stranger's KWX0!, so the exchange has to send again. The
    // second gets KWX0! and then KWX1!. Taking the stranger's word would show as a reply of KWX0!
    // after one command.
    connect(&controller, &QUdpSocket::readyRead, &controller, [&] {
        // Emptied in a loop because readyRead is not repeated for datagrams left waiting.
        while (controller.hasPendingDatagrams()) {
            const QNetworkDatagram command = controller.receiveDatagram();
            commands.append(command.data());
            stranger.writeDatagram("KWX0!", command.senderAddress(), quint16(command.senderPort()));
            if (commands.size() == 2)
                controller.writeDatagram("KWX1!", command.senderAddress(),
                                         quint16(command.senderPort()));
        }
    });

    const StopFlag stop;
    UdpExchange udp(QStringLiteral("127.0.0.1"), QString::number(controller.localPort()), &stop);
    QCOMPARE(udp.UDPString(CmdSwitchInterface, SwitchRetries), QStringLiteral("KWX1!"));
    QCOMPARE(commands, QList<QByteArray>({"KWX!", "KWX!"}));
}

void TestUdpExchange::floodStaysWithinCap()
{
    WiFiSimFixture<UdpExchange> wifi;
    QVERIFY(wifi.start(ControllerSim::Protocol::Udp));
    Faults stream;
    stream.streamWithoutEnd = true;
    wifi.sim().setFaults(stream);
    UdpExchange udp = wifi.exchange();
    const QString reply = udp.UDPString(CmdGetVersion, 3);
    // One write is enough here although the count is 3; the same flood costs the serial exchange
    // all 4.
    QCOMPARE(udp.writeCount(), 1);
    QVERIFY(!reply.isEmpty());
    QVERIFY(reply.size() <= MaxReplyBytes);
}

QTEST_GUILESS_MAIN(TestUdpExchange)
#include "tst_udpexchange.moc"
