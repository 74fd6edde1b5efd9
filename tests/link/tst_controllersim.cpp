/*
 * Tests the simulated controller itself, since other link tests rely on it. One table feeds raw
 * bytes to the command splitter. The remaining tests run real simulators: one follows the symbolic
 * link that stands for a COM port from creation to removal, one sends commands over serial and TCP
 * and compares the simulator's record and signals with what was sent, and one destroys the
 * simulator while an exchange with it is still running.
 */
#include "SimFixture.h"

#include "host/SerialDevice.h"
#include "link/Commands.h"
#include "link/SerialExchange.h"
#include "link/SerialPortDevice.h"
#include "link/TcpExchange.h"
#include "tools/CommandStream.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestControllerSim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void takeCommands_data();
    void takeCommands();
    void serialLinkLifecycle();
    void answersOnActiveLinkRecordsAll();
    void destroyedMidExchange_data();
    void destroyedMidExchange();
};

void TestControllerSim::takeCommands_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QByteArray>("left");

    using List = QList<QByteArray>;
    QTest::newRow("probe") << QByteArray("KWGv!") << List{"KWGv!"} << QByteArray();
    QTest::newRow("TCP line ends")
        << QByteArray("KWGv!\r\nKWX!\r\n") << List{"KWGv!", "KWX!"} << QByteArray();
    // A preamble has no end mark, so three characters complete it and six make two commands.
    QTest::newRow("two preamble writes back to back")
        << QByteArray("######") << List{"###", "###"} << QByteArray();
    QTest::newRow("preamble then command")
        << QByteArray("###KWR!") << List{"###", "KWR!"} << QByteArray();
    QTest::newRow("command not finished yet") << QByteArray("KWG") << List{} << QByteArray("KWG");
    // The line end in front is dropped at once, while the two marks stay in the buffer until a
    // third arrives.
    QTest::newRow("preamble not finished yet")
        << QByteArray("\r\n##") << List{} << QByteArray("##");
    // Bytes that never form a command must not pile up in the buffer without limit.
    QTest::newRow("endless noise dropped") << QByteArray(5000, 'x') << List{} << QByteArray();
}

void TestControllerSim::takeCommands()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QByteArray, left);
    // TakeCommands removes from input what it has used up, so the comparison with left has to come
    // after this call.
    QCOMPARE(TakeCommands(input), commands);
    QCOMPARE(input, left);
}

void TestControllerSim::serialLinkLifecycle()
{
    QTemporaryDir dir;
    const QString ports = dir.filePath(QStringLiteral("ports"));
    const QString link = ports + QStringLiteral("/COM7");
    // Held by pointer so that each simulator can be destroyed at a chosen step.
    auto first = std::make_unique<ControllerSim>();
    QVERIFY(first->startSerial(ports, 7));
    QCOMPARE(first->serialLinkPath(), link);
    QCOMPARE(QFileInfo(link).symLinkTarget(), first->serialDevice());
    QCOMPARE(SerialDeviceForPort(7, ports), link);

    auto second = std::make_unique<ControllerSim>();
    QVERIFY(!second->startSerial(ports, 7)); // a live port mapping is never replaced
    first->closeSerial();
    // isSymLink() looks at the link itself and exists() follows it, so the two together mean a
    // link that is still there but leads nowhere.
    QVERIFY(QFileInfo(link).isSymLink() && !QFileInfo(link).exists()); // the device is gone
    QVERIFY(second->startSerial(ports, 7)); // a link to nowhere is taken over

    // By now the link belongs to second. The destructor of first must not remove it, and exists()
    // shows that it leads to a live device.
    first.reset(); // no longer its link: left alone
    QVERIFY(QFileInfo(link).exists());
    second.reset();
    QVERIFY(!QFileInfo(link).isSymLink());
}

// Every command is recorded, in order, whatever the link; only the active link
// gets answers, and "KWX!" moves the controller to the other interface.
void TestControllerSim::answersOnActiveLinkRecordsAll()
{
    SimFixture f;
    QVERIFY(f.start());
    QSignalSpy spy(&f.sim, &ControllerSim::commandReceived);
    const auto vaCom = MakeSerialPortDevice();
    const QString ports = f.portsDir();
    SerialExchange serial(*vaCom, [ports](int n) { return SerialDeviceForPort(n, ports); });
    TcpExchange tcp(QStringLiteral("127.0.0.1"), QString::number(f.sim.tcpPort()));

    // The simulator starts with serial active, so this query over TCP is recorded but gets no
    // answer. A count of 0 allows a single write, which keeps the record at exactly one entry per
    // call.
    QCOMPARE(tcp.TCPString(CmdGetVersion, 0), QString());
    QCOMPARE(serial.SerialString(SimFixture::ComNumber, CmdSwitchInterface, 0),
             QStringLiteral("KWX1!"));
    QCOMPARE(f.sim.activeLink(), ControllerSim::Link::Tcp);
    QCOMPARE(serial.SerialString(SimFixture::ComNumber, CmdGetVersion, 0), QString());
    QCOMPARE(tcp.TCPString(CmdSwitchInterface, 0), QStringLiteral("KWX0"));
    QCOMPARE(f.sim.activeLink(), ControllerSim::Link::Serial);

    // Holds the unanswered queries as well, in the order sent, because recording does not depend
    // on which link is active.
    const QList<QPair<ControllerSim::Link, QString>> expected = {
        {ControllerSim::Link::Tcp, CmdGetVersion},
        {ControllerSim::Link::Serial, CmdSwitchInterface},
        {ControllerSim::Link::Serial, CmdGetVersion},
        {ControllerSim::Link::Tcp, CmdSwitchInterface}};
    QCOMPARE(f.sim.received().size(), expected.size());
    QCOMPARE(spy.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(f.sim.received().at(i).link, expected.at(i).first);
        QCOMPARE(f.sim.received().at(i).command, expected.at(i).second);
        QCOMPARE(spy.at(i).at(0).value<ControllerSim::Link>(), expected.at(i).first);
        QCOMPARE(spy.at(i).at(1).toString(), expected.at(i).second);
    }
}

void TestControllerSim::destroyedMidExchange_data()
{
    QTest::addColumn<ControllerSim::Link>("link");
    QTest::newRow("serial") << ControllerSim::Link::Serial;
    QTest::newRow("tcp") << ControllerSim::Link::Tcp;
}

// The simulator goes away inside its own signal, in the middle of an exchange:
// nothing crashes, the exchange ends with what it had and the link is removed.
void TestControllerSim::destroyedMidExchange()
{
    QFETCH(ControllerSim::Link, link);
    auto f = std::make_unique<SimFixture>();
    QVERIFY(f->start());
    // Without answers the exchange keeps sending, so a second command is sure to come and trigger
    // the destruction.
    ControllerSim::Faults silent;
    silent.silent = true;
    f->sim.setFaults(silent);
    f->sim.setActiveInterface(link == ControllerSim::Link::Serial ? ControllerSim::Interface::Serial
                                                                  : ControllerSim::Interface::WiFi);
    // Both paths are copied now because they are needed after the simulator is gone.
    const QString ports = f->portsDir();
    const QString comLink = f->sim.serialLinkPath();
    // Context object of the connection. It is declared after f and so destroyed before it, which
    // ends the connection before f goes out of scope.
    QObject guard;
    connect(&f->sim, &ControllerSim::commandReceived, &guard, [&f] {
        // reset() destroys the sender while its signal is being delivered, so the handler must not
        // touch f->sim after it.
        if (f->sim.received().size() == 2)
            f.reset();
    });

    const auto vaCom = MakeSerialPortDevice();
    SerialExchange serial(*vaCom, [ports](int n) { return SerialDeviceForPort(n, ports); });
    TcpExchange tcp(QStringLiteral("127.0.0.1"), QString::number(f->sim.tcpPort()));
    if (link == ControllerSim::Link::Serial) {
        QCOMPARE(serial.SerialString(SimFixture::ComNumber, CmdGetVersion, 10), QString());
        // The second command destroys the simulator, and one more write may go out before the
        // exchange ends. A count of 10 would otherwise allow eleven.
        QVERIFY(serial.writeCount() >= 2 && serial.writeCount() <= 3);
        QVERIFY(!vaCom->isOpen());
    } else {
        QCOMPARE(tcp.TCPString(CmdGetVersion, 10), QString());
        QVERIFY(tcp.writeCount() >= 2 && tcp.writeCount() <= 3);
    }
    // Proves that the handler ran, so the checks above did not pass on a simulator that was still
    // alive.
    QVERIFY(!f);
    QVERIFY(!QFileInfo(comLink).isSymLink());
}

QTEST_GUILESS_MAIN(TestControllerSim)
#include "tst_controllersim.moc"
