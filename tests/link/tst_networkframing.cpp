#include "WiFiSimFixture.h"

#include "link/TcpExchange.h"
#include "link/UdpExchange.h"

#include <QTest>

using Faults = ControllerSim::Faults;
using Protocol = ControllerSim::Protocol;

// How the two network exchanges cut a reply out of what arrives and when they
// stop sending, as one table over TCP and UDP against the simulator. What only
// one of them does stays in its own test.
class TestNetworkFraming : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stopRuleAndFraming_data();
    void stopRuleAndFraming();
};

void TestNetworkFraming::stopRuleAndFraming_data()
{
    QTest::addColumn<Protocol>("protocol");
    WiFiSimFixture<TcpExchange>::addFramingColumns();
    Faults stale;
    stale.staleBytes = "OLD!";
    Faults split;
    split.splitReply = true;
    Faults acceptSilent;
    acceptSilent.tcpAcceptSilent = true;
    Faults otherPort;
    otherPort.udpReplyFromOtherPort = true;
    const auto tcp = Protocol::Tcp;
    const auto udp = Protocol::Udp;

    // TCP reads up to the first end mark, and leaves the mark out.
    QTest::newRow("TCP: protocol switch, KWY1") << tcp << Faults() << "KWY!" << 50 << 1 << "KWY1";
    QTest::newRow("TCP: reset, KWR") << tcp << Faults() << "KWR!" << 50 << 1 << "KWR";
    QTest::newRow("TCP: reply ends at the first mark")
        << tcp << stale << "KWGv!" << 50 << 1 << "OLD";
    QTest::newRow("TCP: unfinished reply kept for the next read")
        << tcp << split << "KWGv!" << 50 << 2 << "KWGv1.07";
    QTest::newRow("TCP: connection accepted, never answered")
        << tcp << acceptSilent << "KWGv!" << 3 << 4 << "";
    // UDP takes one datagram, as it came.
    QTest::newRow("UDP: protocol switch, KWY0!") << udp << Faults() << "KWY!" << 50 << 1 << "KWY0!";
    QTest::newRow("UDP: the whole datagram")
        << udp << stale << "KWGv!" << 50 << 1 << "OLD!KWGv1.07!";
    QTest::newRow("UDP: one datagram is one reply") << udp << split << "KWGv!" << 50 << 1 << "KW";
    QTest::newRow("UDP: reply from another port ignored")
        << udp << otherPort << "KWGv!" << 3 << 4 << "";
}

void TestNetworkFraming::stopRuleAndFraming()
{
    QFETCH(Protocol, protocol);
    if (protocol == Protocol::Tcp) {
        WiFiSimFixture<TcpExchange> wifi;
        QVERIFY(wifi.start(protocol));
        wifi.checkFramingRow();
    } else {
        WiFiSimFixture<UdpExchange> wifi;
        QVERIFY(wifi.start(protocol));
        wifi.checkFramingRow();
    }
}

QTEST_GUILESS_MAIN(TestNetworkFraming)
#include "tst_networkframing.moc"
