/*
 * Checks that the total kept by AskedWaits equals the milliseconds that pauses and expired
 * time-outs asked for, not what a clock measured. The total is reached through static calls and
 * would carry over between rows, so counting is switched on and cleared before each test and
 * switched off after it. Each table row supplies a simulator state, a callable to run against a
 * link and the expected sum. The test builds a simulator and a session from the row, clears the
 * total, runs the callable and compares.
 */
#include "SimFixture.h"

#include "link/AskedWaits.h"
#include "link/ControllerSession.h"
#include "link/DelayMs.h"
#include "link/StopFlag.h"

#include <QTest>

#include <functional>

using Faults = ControllerSim::Faults;
Q_DECLARE_METATYPE(ControllerSim::Faults)

// The sum of asked-for waits that a benchmark reads: each pause and each
// time-out that runs out counts what it asked for, nothing else counts.
class TestAskedWaits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sumsWhatWasAsked_data();
    void sumsWhatWasAsked();
    void offAddsNothing();
};

void TestAskedWaits::init()
{
    AskedWaits::setEnabled(true);
    AskedWaits::reset();
}

void TestAskedWaits::cleanup()
{
    AskedWaits::setEnabled(false);
    AskedWaits::reset();
}

using LinkCall = std::function<void(ControllerLink &)>;
// Lets a table column hold code, so that one test body can run any kind of exchange.
Q_DECLARE_METATYPE(LinkCall)

void TestAskedWaits::sumsWhatWasAsked_data()
{
    QTest::addColumn<ControllerSim::Interface>("active");
    QTest::addColumn<ControllerSim::Protocol>("protocol");
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<LinkCall>("exchange");
    QTest::addColumn<int>("askedMs");

    const auto serial = ControllerSim::Interface::Serial;
    const auto wifi = ControllerSim::Interface::WiFi;
    const auto tcp = ControllerSim::Protocol::Tcp;
    const auto udp = ControllerSim::Protocol::Udp;
    Faults silent;
    silent.silent = true;
    Faults acceptSilent;
    acceptSilent.tcpAcceptSilent = true;
    const int com = SimFixture::ComNumber;

    // Ignores the link it is handed, so the sum comes from DelayMs alone.
    QTest::newRow("pause") << serial << tcp << Faults()
                           << LinkCall([](ControllerLink &) { DelayMs(30); }) << 30;
    // One write, its 20 ms pause, then the 300 ms pause after closing.
    QTest::newRow("serial answered")
        << serial << tcp << Faults()
        << LinkCall([com](ControllerLink &l) { l.SerialString(com, QStringLiteral("KWGv!"), 5); })
        << 20 + 300;
    // A count of 2 means three writes, each followed by its 20 ms pause, and then the pause after
    // closing: 3 * 20 + 300 = 360.
    QTest::newRow("serial silent") << serial << tcp << silent << LinkCall([com](ControllerLink &l) {
        l.SerialString(com, QStringLiteral("KWGv!"), 2);
    }) << 3 * 20 + 300;
    // No such port: nothing opens, nothing is waited for.
    QTest::newRow("serial no port")
        << serial << tcp << Faults()
        << LinkCall([](ControllerLink &l) { l.SerialString(0, QStringLiteral("KWGv!"), 5); }) << 0;
    // The reply arrives before the read's time-out runs out, so the time spent waiting for it
    // counts as nothing.
    QTest::newRow("tcp answered") << wifi << tcp << Faults() << LinkCall([](ControllerLink &l) {
        l.TCPString(QStringLiteral("KWGv!"), 5);
    }) << 0;
    // Every 50 ms read runs out.
    QTest::newRow("tcp silent") << wifi << tcp << acceptSilent << LinkCall([](ControllerLink &l) {
        l.TCPString(QStringLiteral("KWGv!"), 2);
    }) << 3 * 50;
    QTest::newRow("udp answered") << wifi << udp << Faults() << LinkCall([](ControllerLink &l) {
        l.UDPString(QStringLiteral("KWGv!"), 5);
    }) << 0;
    QTest::newRow("udp silent") << wifi << udp << silent << LinkCall([](ControllerLink &l) {
        l.UDPString(QStringLiteral("KWGv!"), 2);
    }) << 3 * 50;
}

void TestAskedWaits::sumsWhatWasAsked()
{
    QFETCH(ControllerSim::Interface, active);
    QFETCH(ControllerSim::Protocol, protocol);
    QFETCH(Faults, faults);
    QFETCH(LinkCall, exchange);
    QFETCH(int, askedMs);

    SimFixture sim;
    QVERIFY(sim.start());
    sim.sim.setActiveInterface(active);
    sim.sim.setProtocol(protocol);
    sim.sim.setFaults(faults);
    StopFlag stop;
    // TCP and UDP share one port number on the controller; here they differ, so
    // each row's link reads the one of its protocol.
    const quint16 port =
        protocol == ControllerSim::Protocol::Tcp ? sim.sim.tcpPort() : sim.sim.udpPort();
    ControllerSession link(&stop);
    link.setAddress(QStringLiteral("127.0.0.1"), QString::number(port));
    link.setPortsDir(sim.portsDir());
    // Cleared again here so that nothing counted while the simulator and the session were set up
    // gets into the sum.
    AskedWaits::reset();

    exchange(link);

    QCOMPARE(AskedWaits::totalMs(), qint64(askedMs));
}

// The second total is 20 and not 40, which shows that a pause made while counting is off is not
// added later either.
void TestAskedWaits::offAddsNothing()
{
    AskedWaits::setEnabled(false);
    DelayMs(20);
    QCOMPARE(AskedWaits::totalMs(), qint64(0));
    AskedWaits::setEnabled(true);
    DelayMs(20);
    QCOMPARE(AskedWaits::totalMs(), qint64(20));
}

QTEST_GUILESS_MAIN(TestAskedWaits)
#include "tst_askedwaits.moc"
