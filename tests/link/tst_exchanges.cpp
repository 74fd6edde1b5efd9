/*
 * Runs the serial, TCP and UDP exchanges through the same tests by way of their common Exchange
 * interface. Each test gets a fresh simulator, serial device and stop flag. It then puts the
 * simulator in the state its row asks for, builds the exchange for the row's link and compares the
 * reply and the number of writes with what the simulator recorded. The exchanges borrow the serial
 * device and the stop flag from the fixture, so they are kept local to a test and are gone before
 * cleanup() runs.
 */
#include "SimFixture.h"

#include "host/SerialDevice.h"
#include "link/Commands.h"
#include "link/SerialExchange.h"
#include "link/SerialPortDevice.h"
#include "link/StopFlag.h"
#include "link/TcpExchange.h"
#include "link/UdpExchange.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <ctime>
#include <memory>

using Faults = ControllerSim::Faults;
using SimLink = ControllerSim::Link;
Q_DECLARE_METATYPE(ControllerSim::Faults)

// What the serial, TCP and UDP exchanges share, once, as a table over the three
// links against the simulator: the retry budget and stop rule, the probe with its
// second exchange, the stop flag, events flowing while waiting. What differs
// (framing faults, ports that cannot be used) stays in each link's own test.
class TestExchanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void commands_data();
    void commands();
    void probe_data();
    void probe();
    void stopEndsExchangeAtOnce_data() { links(); }
    void stopEndsExchangeAtOnce();
    void eventsFlowWhileWaiting_data() { links(); }
    void eventsFlowWhileWaiting();
    void noController_data();
    void noController();

private:
    static void links();
    // The link's exchange with the simulator.
    std::unique_ptr<Exchange> exchange(SimLink link);
    // A network link's exchange to the Host and Port fields as typed.
    std::unique_ptr<Exchange> exchange(SimLink link, const QString &host, const QString &port);
    // The simulator answers on link, or on the other interface when !active.
    void activate(SimLink link, bool active = true);
    // A controller that takes the command and never answers.
    static Faults silentOn(SimLink link);

    std::unique_ptr<SimFixture> m_sim;
    std::unique_ptr<SerialPortDevice> m_vaCom;
    std::unique_ptr<StopFlag> m_stop;
};

// The flag and the device must exist before a test calls exchange(), which hands out references to
// both.
void TestExchanges::init()
{
    m_stop = std::make_unique<StopFlag>();
    m_sim = std::make_unique<SimFixture>();
    QVERIFY(m_sim->start());
    m_vaCom = MakeSerialPortDevice();
}

// The serial device goes first, ahead of the simulator that provides the pseudo-terminal it opens.
// The flag goes last because the others may still refer to it.
void TestExchanges::cleanup()
{
    m_vaCom.reset();
    m_sim.reset();
    m_stop.reset();
}

// Serves as the data function of the tests whose only variable is the link.
void TestExchanges::links()
{
    QTest::addColumn<SimLink>("link");
    QTest::newRow("serial") << SimLink::Serial;
    QTest::newRow("TCP") << SimLink::Tcp;
    QTest::newRow("UDP") << SimLink::Udp;
}

std::unique_ptr<Exchange> TestExchanges::exchange(SimLink link)
{
    const QString host = QStringLiteral("127.0.0.1");
    switch (link) {
    case SimLink::Serial: {
        const QString dir = m_sim->portsDir();
        // The folder name is captured by value, so the callable stays valid after this function
        // returns.
        auto serial = std::make_unique<SerialExchange>(
            *m_vaCom, [dir](int n) { return SerialDeviceForPort(n, dir); }, m_stop.get());
        // send() and isActive() take no port number, so the serial exchange has to be told it
        // beforehand.
        serial->setPortNumber(SimFixture::ComNumber);
        return serial;
    }
    case SimLink::Tcp:
        return exchange(link, host, QString::number(m_sim->sim.tcpPort()));
    case SimLink::Udp:
        // UDP leaves the switch for the return below, which also gives every path a value to
        // return.
        break;
    }
    return exchange(link, host, QString::number(m_sim->sim.udpPort()));
}

// Host and port stay text up to the exchange, so that an empty or non-numeric field reaches it
// just as typed.
std::unique_ptr<Exchange> TestExchanges::exchange(SimLink link, const QString &host,
                                                  const QString &port)
{
    if (link == SimLink::Tcp)
        return std::make_unique<TcpExchange>(host, port, m_stop.get());
    return std::make_unique<UdpExchange>(host, port, m_stop.get());
}

// When UDP is the inactive link, the simulator is still on Wi-Fi and only the protocol differs.
// The row then shows that the wrong protocol alone is enough to get no answer.
void TestExchanges::activate(SimLink link, bool active)
{
    using Interface = ControllerSim::Interface;
    using Protocol = ControllerSim::Protocol;
    if (active) {
        m_sim->sim.setActiveInterface(link == SimLink::Serial ? Interface::Serial
                                                              : Interface::WiFi);
        m_sim->sim.setProtocol(link == SimLink::Udp ? Protocol::Udp : Protocol::Tcp);
    } else {
        // Elsewhere: serial when testing TCP, Wi-Fi over TCP otherwise.
        m_sim->sim.setActiveInterface(link == SimLink::Tcp ? Interface::Serial : Interface::WiFi);
        m_sim->sim.setProtocol(Protocol::Tcp);
    }
}

// TCP needs a fault of its own so that the connection is still made. The exchange then spends its
// time waiting for replies instead of failing at connect.
Faults TestExchanges::silentOn(SimLink link)
{
    Faults faults;
    if (link == SimLink::Tcp)
        faults.tcpAcceptSilent = true; // the connection is taken, nothing comes back
    else
        faults.silent = true;
    return faults;
}

void TestExchanges::commands_data()
{
    QTest::addColumn<SimLink>("link");
    QTest::addColumn<bool>("active"); // the controller listens on this link
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("writes");
    QTest::addColumn<QString>("reply");

    // Adds the same four cases for each link. Only the two reply texts differ, because of how each
    // link treats the end mark.
    const auto rows = [](const char *name, SimLink link, const QString &probe,
                         const QString &switchReply) {
        const QString prefix = QLatin1String(name) + QLatin1String(": ");
        // The budget is 50 but one write is expected: the first matching answer ends the retries.
        QTest::newRow(qPrintable(prefix + "probe answered at once"))
            << link << true << QStringLiteral("KWGv!") << 50 << 1 << probe;
        QTest::newRow(qPrintable(prefix + "interface switch answered"))
            << link << true << QStringLiteral("KWX!") << 50 << 1 << switchReply;
        // The preamble gets no answer even on the active link, so the whole budget is spent: one
        // first write and three retries make 4.
        QTest::newRow(qPrintable(prefix + "preamble unanswered: Count + 1 writes"))
            << link << true << QStringLiteral("###") << 3 << 4 << QString();
        QTest::newRow(qPrintable(prefix + "other interface active: silent"))
            << link << false << QStringLiteral("KWGv!") << 3 << 4 << QString();
    };
    // Serial and UDP keep the end mark; TCP reads up to it and drops it.
    rows("serial", SimLink::Serial, QStringLiteral("KWGv1.07!"), QStringLiteral("KWX1!"));
    rows("TCP", SimLink::Tcp, QStringLiteral("KWGv1.07"), QStringLiteral("KWX0"));
    rows("UDP", SimLink::Udp, QStringLiteral("KWGv1.07!"), QStringLiteral("KWX0!"));
}

void TestExchanges::commands()
{
    QFETCH(SimLink, link);
    QFETCH(bool, active);
    QFETCH(QString, command);
    QFETCH(int, count);
    QFETCH(int, writes);
    QFETCH(QString, reply);

    activate(link, active);
    const auto link_ = exchange(link);
    QCOMPARE(link_->send(command, count), reply);
    QCOMPARE(link_->writeCount(), writes);
    // Retried because the last bytes may still be on their way to the simulator when send()
    // returns.
    QTRY_COMPARE(m_sim->sim.count(link, command), writes);
    // Counts the commands of all links together, so it also shows that nothing else was sent and
    // nothing went out on another link.
    QCOMPARE(m_sim->sim.received().size(), writes);
    QVERIFY(!m_vaCom->isOpen());
}

void TestExchanges::probe_data()
{
    QTest::addColumn<SimLink>("link");
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<int>("probes");

    Faults secondExchange;
    // The first exchange writes ProbeRetries + 1 times, so the next probe opens the second one.
    // The row expects 52 probes in all: 51 unanswered and then one answered.
    secondExchange.answerFromProbe = ProbeRetries + 2; // first answer: second exchange
    for (const auto &[name, link] :
         {std::pair{"serial", SimLink::Serial}, std::pair{"TCP", SimLink::Tcp},
          std::pair{"UDP", SimLink::Udp}}) {
        const QString prefix = QLatin1String(name) + QLatin1String(": ");
        QTest::newRow(qPrintable(prefix + "answers at once")) << link << Faults() << 1;
        QTest::newRow(qPrintable(prefix + "answers only the second exchange"))
            << link << secondExchange << 52;
    }
}

void TestExchanges::probe()
{
    QFETCH(SimLink, link);
    QFETCH(Faults, faults);
    QFETCH(int, probes);

    activate(link);
    m_sim->sim.setFaults(faults);
    QVERIFY(exchange(link)->isActive());
    // For the late answer this count shows that isActive() used up a whole first exchange before
    // it started another.
    QTRY_COMPARE(m_sim->sim.count(link, CmdGetVersion), probes);
    QCOMPARE(m_sim->sim.received().size(), probes);
}

void TestExchanges::stopEndsExchangeAtOnce()
{
    QFETCH(SimLink, link);
    activate(link);
    m_sim->sim.setFaults(silentOn(link));
    // The stop flag is the context object, so the connection ends with the flag. The comparison
    // with exactly 2 raises it once, from within the wait that follows the second write.
    connect(&m_sim->sim, &ControllerSim::commandReceived, m_stop.get(), [this] {
        if (m_sim->sim.received().size() == 2)
            m_stop->raise();
    });

    const auto link_ = exchange(link);
    // Without the flag this would run on through both exchanges of the probe.
    QVERIFY(!link_->isActive());
    QCOMPARE(link_->writeCount(), 2); // no further writes, no second exchange
    // The flag stays raised, so a new send() gives up before its first write. writeCount() covers
    // the latest call only, which is why it goes from 2 to 0.
    QCOMPARE(link_->send(CmdGetVersion, 3), QString());
    QCOMPARE(link_->writeCount(), 0);
    QCOMPARE(m_sim->sim.received().size(), 2);
    QVERIFY(!m_vaCom->isOpen());
}

// Shows that a waiting exchange keeps the event loop running and leaves the processor idle.
// Silence makes it use every wait: a count of 5 gives six of them, about 420 ms on serial with the
// closing pause and about 300 ms on the network links.
void TestExchanges::eventsFlowWhileWaiting()
{
    QFETCH(SimLink, link);
    activate(link);
    m_sim->sim.setFaults(silentOn(link));
    QTimer ticker;
    ticker.setInterval(5);
    QSignalSpy ticks(&ticker, &QTimer::timeout);
    ticker.start();

    // std::clock() measures processor time and the timer below real time. Comparing the two tells
    // sleeping from spinning.
    const std::clock_t cpuBefore = std::clock();
    QElapsedTimer wall;
    wall.start();
    const auto link_ = exchange(link);
    QCOMPARE(link_->send(CmdGetVersion, 5), QString());
    const double cpuMs = double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC;
    QCOMPARE(link_->writeCount(), 6);
    // Six waits of 20 ms (serial, then its 300 ms close) or 50 ms ran with the
    // timer firing, and slept rather than spun.
    QVERIFY2(ticks.count() >= 10, qPrintable(QString::number(ticks.count())));
    // For a wait of 420 ms the limit is 210 ms of processor time, which a busy loop would exceed.
    QVERIFY2(cpuMs < wall.elapsed() / 2.0, qPrintable(QString::number(cpuMs)));
}

void TestExchanges::noController_data()
{
    QTest::addColumn<SimLink>("link");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port"); // "sim": the simulator's port; "free": a closed one
    QTest::addColumn<int>("maxWrites");

    for (const auto &[name, link] :
         {std::pair{"TCP", SimLink::Tcp}, std::pair{"UDP", SimLink::Udp}}) {
        const QString prefix = QLatin1String(name) + QLatin1String(": ");
        // Returns the row so that the caller can go on filling it. Text literals streamed into it
        // are stored as QString, which is what the host and port columns expect.
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(prefix + what));
        };
        row("port 0") << link << "127.0.0.1"
                      << "0" << 0;
        row("empty Port field") << link << "127.0.0.1"
                                << "" << 0;
        row("Port field without a number") << link << "127.0.0.1"
                                           << "port" << 0;
        row("empty Host field") << link << ""
                                << "sim" << 0;
        row("blank Host field") << link << "   "
                                << "sim" << 0;
        row("host name that does not resolve") << link << "no such host"
                                               << "sim" << 0;
        // TCP is refused at connect; UDP hears of the closed port after a datagram.
        row("refused port") << link << "127.0.0.1"
                            << "free" << (link == SimLink::Tcp ? 0 : 2);
    }
}

void TestExchanges::noController()
{
    QFETCH(SimLink, link);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(int, maxWrites);

    activate(link);
    if (port == QLatin1String("sim")) {
        // The real port is filled in for these rows, so that the host field is the only thing
        // wrong.
        port = QString::number(link == SimLink::Tcp ? m_sim->sim.tcpPort() : m_sim->sim.udpPort());
    } else if (port == QLatin1String("free")) {
        // Both sockets let the system choose a port and are closed at the end of this block. The
        // number kept in port then belongs to a port that was free a moment ago and has no
        // listener.
        QTcpServer tcp;
        QUdpSocket udp;
        QVERIFY(tcp.listen(QHostAddress::LocalHost));
        QVERIFY(udp.bind(QHostAddress::LocalHost));
        port = QString::number(link == SimLink::Tcp ? tcp.serverPort() : udp.localPort());
    }
    const auto link_ = exchange(link, host, port);
    QCOMPARE(link_->send(CmdGetVersion, ProbeRetries), QString());
    // An upper limit and not an exact count, since the refusal may be noticed after the first
    // datagram or the second. Read it before isActive(), which sends again and changes the count.
    QVERIFY2(link_->writeCount() <= maxWrites, qPrintable(QString::number(link_->writeCount())));
    QVERIFY(!link_->isActive());
    // Covers both calls above: no command reached the simulator, though it was listening on this
    // link.
    QCOMPARE(m_sim->sim.received().size(), 0);
}

QTEST_GUILESS_MAIN(TestExchanges)
#include "tst_exchanges.moc"
