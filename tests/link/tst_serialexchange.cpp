/*
 * Drives a serial exchange against a simulated controller and compares two views of each run: the
 * reply and write count the exchange reports, and the commands the simulator saw arrive. init()
 * builds a fresh simulator, device and exchange for every row, so faults set in one row cannot
 * leak into the next. A test sets the simulator's state first, then makes its call, which returns
 * once the exchange is over. The cases cover the rule that ends an exchange, a silent controller,
 * ports that cannot be used, a device lost midway and an endless reply.
 */
#include "SimFixture.h"

#include "host/SerialDevice.h"
#include "link/Commands.h"
#include "link/LinkLimits.h"
#include "link/SerialExchange.h"
#include "link/SerialPortDevice.h"
#include "link/StopFlag.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <ctime>
#include <memory>

using Faults = ControllerSim::Faults;
// addColumn and QFETCH look a column's type up by its metatype, so Faults needs one to stand in a
// data table.
Q_DECLARE_METATYPE(ControllerSim::Faults)

class TestSerialExchange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void stopRuleAndWrites_data();
    void stopRuleAndWrites();
    void probe_data();
    void probe();
    void noUsablePort_data();
    void noUsablePort();
    void deviceDisappearsMidExchange();
    void floodStaysWithinCap();

private:
    // Looks in the simulator's own ports folder, as the resolver given to the exchange in init()
    // does, so both mean the same device.
    QString deviceFor(int portNo) const { return SerialDeviceForPort(portNo, m_sim->portsDir()); }

    std::unique_ptr<SimFixture> m_sim;
    std::unique_ptr<SerialPortDevice> m_vaCom;
    std::unique_ptr<SerialExchange> m_exchange;
    std::unique_ptr<StopFlag> m_stop;
};

void TestSerialExchange::init()
{
    m_stop = std::make_unique<StopFlag>();
    m_sim = std::make_unique<SimFixture>();
    // A failure here leaves init() at once, and QtTest then skips the test function, so no test
    // runs with a null m_exchange.
    QVERIFY(m_sim->start());
    m_vaCom = MakeSerialPortDevice();
    const QString dir = m_sim->portsDir();
    // The folder is captured by value, so the resolver does not reach back into the fixture when
    // it is called.
    m_exchange = std::make_unique<SerialExchange>(
        *m_vaCom, [dir](int n) { return SerialDeviceForPort(n, dir); }, m_stop.get());
}

void TestSerialExchange::cleanup()
{
    // The exchange was given a reference to the device and a raw pointer to the stop flag, so it
    // goes before either of them.
    m_exchange.reset();
    m_vaCom.reset();
    m_sim.reset();
    m_stop.reset();
}

void TestSerialExchange::stopRuleAndWrites_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<ControllerSim::Interface>("active");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("writes");
    QTest::addColumn<QString>("reply");

    const auto serial = ControllerSim::Interface::Serial;
    Faults none;
    Faults echo;
    echo.serialEcho = true;
    Faults stale;
    stale.staleBytes = "KWX1!";
    Faults split;
    split.splitReply = true;

    QTest::newRow("preamble: an echoing line holds ##, one write")
        << echo << serial << "###" << 3 << 1 << "###";
    // The leftover KWX1! comes back as part of the reply, and the version behind it still ends the
    // exchange after 1 write, though up to 50 retries were allowed.
    QTest::newRow("stale reply in front: contained anywhere")
        << stale << serial << "KWGv!" << 50 << 1 << "KWX1!KWGv1.07!";
    // No single read holds a whole answer, so the retries run out: a count of 3 means the first
    // write and 3 more, 4 in all. The result is the last read alone, the tail of one reply and the
    // head of the next.
    QTest::newRow("split replies: each read replaces the last")
        << split << serial << "KWGv!" << 3 << 4 << "Gv1.07!KW";
}

void TestSerialExchange::stopRuleAndWrites()
{
    QFETCH(Faults, faults);
    QFETCH(ControllerSim::Interface, active);
    QFETCH(QString, command);
    QFETCH(int, count);
    QFETCH(int, writes);
    QFETCH(QString, reply);

    m_sim->sim.setFaults(faults);
    m_sim->sim.setActiveInterface(active);
    QCOMPARE(m_exchange->SerialString(SimFixture::ComNumber, command, count), reply);
    QCOMPARE(m_exchange->writeCount(), writes);
    // Counted at the far end too, so a write that was counted but never arrived would show.
    QCOMPARE(m_sim->sim.count(ControllerSim::Link::Serial, command), writes);
    QVERIFY(!m_vaCom->isOpen());
}

void TestSerialExchange::probe_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("probes");
    QTest::addColumn<int>("lastWrites");

    Faults silent;
    silent.silent = true;
    Faults secondExchange;
    secondExchange.answerFromProbe = ProbeRetries + 2; // first answer: second exchange
    // One exchange makes ProbeRetries + 1 = 51 writes and the probe runs two, hence 102 commands.
    // The write count starts again with each exchange, so it ends at 51.
    QTest::newRow("silent: two exchanges of 51 writes") << silent << false << 102 << 51;
}

void TestSerialExchange::probe()
{
    QFETCH(Faults, faults);
    QFETCH(bool, active);
    QFETCH(int, probes);
    QFETCH(int, lastWrites);

    m_sim->sim.setFaults(faults);
    // std::clock() adds up processor time for the whole process, so a wait that spins would bring
    // it close to the wall time.
    const std::clock_t cpuBefore = std::clock();
    QElapsedTimer wall;
    wall.start();
    QCOMPARE(m_exchange->IsSerialActive(SimFixture::ComNumber), active);
    const double cpuMs = double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC;

    // The total equals the number of version commands, which shows that the probe sends nothing
    // else, not even the preamble.
    QCOMPARE(m_sim->sim.received().size(), probes);
    QCOMPARE(m_sim->sim.count(ControllerSim::Link::Serial, CmdGetVersion), probes);
    QCOMPARE(m_exchange->writeCount(), lastWrites);
    // The waits sleep: the process uses far less processor time than it waits.
    if (probes > 50)
        QVERIFY2(cpuMs < wall.elapsed() / 2.0, qPrintable(QString::number(cpuMs)));
}

void TestSerialExchange::noUsablePort_data()
{
    QTest::addColumn<int>("portNo");
    QTest::addColumn<QString>("situation");
    QTest::newRow("port 0") << 0 << "";
    QTest::newRow("no device for the number") << 200 << "";
    QTest::newRow("device gone, its link left") << SimFixture::ComNumber << "closed";
    QTest::newRow("held by another process") << SimFixture::ComNumber << "held";
}

void TestSerialExchange::noUsablePort()
{
    QFETCH(int, portNo);
    QFETCH(QString, situation);

    QProcess holder;
    if (situation == QLatin1String("closed")) {
        m_sim->sim.closeSerial();
    } else if (situation == QLatin1String("held")) {
        // Another serial program opens the device by its own name, not by our link.
        holder.start(QStringLiteral(PORT_HOLDER),
                     {QFileInfo(deviceFor(portNo)).canonicalFilePath()});
        // Also ends when the holder exits, so a holder that fails to start is reported by the
        // comparison below instead of using up the 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine() || holder.state() == QProcess::NotRunning,
                                 10000);
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    }

    // An unusable port looks like silence to the caller, an empty reply, and the write count of 0
    // tells the two apart.
    QCOMPARE(m_exchange->SerialString(portNo, CmdGetVersion, ProbeRetries), QString());
    QCOMPARE(m_exchange->writeCount(), 0);
    QVERIFY(!m_exchange->IsSerialActive(portNo));
    QCOMPARE(m_sim->sim.received().size(), 0);
    QVERIFY(!m_vaCom->isOpen());

    // Only the "held" row has a holder running. Closing its input is the signal to let go of the
    // device and exit.
    if (holder.state() != QProcess::NotRunning) {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }
}

void TestSerialExchange::deviceDisappearsMidExchange()
{
    // Silence keeps the exchange writing, so it is still under way when the third command arrives.
    m_sim->sim.setFaults([] {
        Faults f;
        f.silent = true;
        return f;
    }());
    connect(&m_sim->sim, &ControllerSim::commandReceived, &m_sim->sim, [this] {
        if (m_sim->sim.received().size() == 3)
            m_sim->sim.closeSerial(); // like a USB adapter pulled
    });

    QCOMPARE(m_exchange->SerialString(SimFixture::ComNumber, CmdGetVersion, ProbeRetries),
             QString());
    // The device goes while the third command is being handled, so a fourth write may or may not
    // get out before the loss is noticed. Without an early end there would be 51.
    QVERIFY2(m_exchange->writeCount() >= 3 && m_exchange->writeCount() <= 4,
             qPrintable(QString::number(m_exchange->writeCount())));
    QVERIFY(!m_vaCom->isOpen());

    // The port stays usable for the next exchange, which finds no device.
    QCOMPARE(m_exchange->SerialString(SimFixture::ComNumber, CmdGetVersion, 3), QString());
    QCOMPARE(m_exchange->writeCount(), 0);
}

void TestSerialExchange::floodStaysWithinCap()
{
    Faults stream;
    stream.streamWithoutEnd = true;
    m_sim->sim.setFaults(stream);

    const QString reply = m_exchange->SerialString(SimFixture::ComNumber, CmdGetVersion, 3);
    // The stream brings no end mark, so it does not end the exchange early and all 3 + 1 writes
    // are made.
    QCOMPARE(m_exchange->writeCount(), 4);
    QVERIFY(!reply.isEmpty());
    QVERIFY(reply.size() <= MaxReplyBytes);
    QVERIFY(!reply.contains(QLatin1Char('!')));
}

QTEST_GUILESS_MAIN(TestSerialExchange)
#include "tst_serialexchange.moc"
