// The Win32 serial port calls under Wine against the simulated controller: Wine
// maps COM12 onto the simulator's pseudo-terminal through a link in the
// prefix's dosdevices folder, and a Windows program exchanges commands there.
// (Wine lets a second program open a port that one holds, so a port in use is
// checked in the Win32 layer's own cases.)
#include "../link/SimFixture.h"

#include "link/Commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using Faults = ControllerSim::Faults;
Q_DECLARE_METATYPE(ControllerSim::Faults)

namespace {

const QString kPort = QStringLiteral("COM12"); // two digits: only \\.\COM12 reaches it
// Longer than the program's 20 ms, so that a busy machine still answers in time;
// the stop rule and the counts do not depend on it.
const QString kPauseMs = QStringLiteral("200");

} // namespace

class TestCommPort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void exchange_data();
    void exchange();
    void deviceGoesAway();
    void closeKeepsWhatWasWritten();
    void lineSettings();
    void missingPort();

private:
    QString runCheck(const QStringList &arguments);

    std::unique_ptr<SimFixture> m_sim;
    QString m_portLink;
};

void TestCommPort::init()
{
    m_sim = std::make_unique<SimFixture>();
    QVERIFY(m_sim->start());
    const QString pty =
        QFileInfo(
            QDir(m_sim->portsDir()).filePath(QStringLiteral("COM%1").arg(SimFixture::ComNumber)))
            .canonicalFilePath();
    QVERIFY(pty.startsWith(QLatin1String("/dev/pts/")));
    m_portLink = QStringLiteral(WINE_PREFIX "/dosdevices/") + kPort.toLower();
    QFile::remove(m_portLink);
    QVERIFY(QFile::link(pty, m_portLink));
}

void TestCommPort::cleanup()
{
    QFile::remove(m_portLink);
    m_sim.reset();
}

// Runs the check to its end while the simulator answers in this event loop.
QString TestCommPort::runCheck(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), QStringLiteral(WINE_PREFIX));
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZORVEX_WINE), QStringList{QStringLiteral(COMM_CHECK)} + arguments);
    if (!process.waitForStarted(10000))
        return QStringLiteral("not started");
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000))
        return QStringLiteral("still running");
    return QString::fromLatin1(process.readAllStandardOutput()).remove(QLatin1Char('\r'));
}

void TestCommPort::exchange_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("writes");
    QTest::addColumn<QString>("reply");

    Faults none;
    Faults echo;
    echo.serialEcho = true;
    Faults stale;
    stale.staleBytes = "KWX1!";
    Faults split;
    split.splitReply = true;
    Faults silent;
    silent.silent = true;

    QTest::newRow("answered at once") << none << "KWGv!" << 3 << 1 << "KWGv1.07!";
    QTest::newRow("preamble: an echoing line holds ##, one write")
        << echo << "###" << 3 << 1 << "###";
    QTest::newRow("stale reply in front: contained anywhere")
        << stale << "KWGv!" << 50 << 1 << "KWX1!KWGv1.07!";
    QTest::newRow("split replies: each read replaces the last")
        << split << "KWGv!" << 3 << 4 << "Gv1.07!KW";
    QTest::newRow("silent: count + 1 writes, nothing read") << silent << "KWGv!" << 3 << 4 << "";
}

void TestCommPort::exchange()
{
    QFETCH(Faults, faults);
    QFETCH(QString, command);
    QFETCH(int, count);
    QFETCH(int, writes);
    QFETCH(QString, reply);

    m_sim->sim.setFaults(faults);
    const QString out =
        runCheck({QStringLiteral("exchange"), kPort, command, QString::number(count), kPauseMs});
    QCOMPARE(out, QStringLiteral("writes=%1\nreply=%2\n").arg(writes).arg(reply));
    QCOMPARE(m_sim->sim.count(ControllerSim::Link::Serial, command), writes);
}

void TestCommPort::deviceGoesAway()
{
    Faults silent;
    silent.silent = true;
    m_sim->sim.setFaults(silent);
    connect(&m_sim->sim, &ControllerSim::commandReceived, &m_sim->sim, [this] {
        if (m_sim->sim.received().size() == 3)
            m_sim->sim.closeSerial(); // like a USB adapter pulled
    });
    const QString out = runCheck({QStringLiteral("exchange"), kPort, QString(CmdGetVersion),
                                  QStringLiteral("50"), kPauseMs});
    QCOMPARE(out, QStringLiteral("writes=3\nlost\n"));
    QCOMPARE(m_sim->sim.received().size(), 3);
}

// Closing the port must not take back what was written: the line may still
// hold it (a Bluetooth link, a busy adapter). Held unread here, the last writes
// wait in the pseudo-terminal past the 4 KiB its reader side takes in, which is
// what a purge of the output on close would drop.
void TestCommPort::closeKeepsWhatWasWritten()
{
    Faults silent;
    silent.silent = true;
    m_sim->sim.setFaults(silent);
    m_sim->sim.holdSerialInput(true);
    const QString command =
        QStringLiteral("KW") + QString(997, QLatin1Char('x')) + QLatin1Char('!');
    const QString out = runCheck(
        {QStringLiteral("exchange"), kPort, command, QStringLiteral("5"), QStringLiteral("0")});
    QCOMPARE(out, QStringLiteral("writes=6\nreply=\n"));
    m_sim->sim.holdSerialInput(false);
    QTRY_COMPARE(m_sim->sim.count(ControllerSim::Link::Serial, command), 6);
}

void TestCommPort::lineSettings()
{
    QCOMPARE(runCheck({QStringLiteral("settings"), kPort}),
             QStringLiteral("baud=115200 bits=8 parity=0 stop=0 cts=0 dsr=0 xon=0/0\n"
                            "read-interval=ffffffff read-total=0/0 write-total=0/1000\n"));
    QCOMPARE(m_sim->sim.received().size(), 0);
}

void TestCommPort::missingPort()
{
    const QString out = runCheck({QStringLiteral("exchange"), QStringLiteral("COM13"),
                                  QString(CmdGetVersion), QStringLiteral("3"), kPauseMs});
    QCOMPARE(out.section(QLatin1Char(' '), 0, 0), QStringLiteral("open=not-found"));
    QCOMPARE(m_sim->sim.received().size(), 0);
}

QTEST_GUILESS_MAIN(TestCommPort)
#include "tst_commport.moc"
