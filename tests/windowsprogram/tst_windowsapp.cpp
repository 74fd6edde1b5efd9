#include "WinePrefix.h"

#include "FileBytes.h"

#include "VirtualDisplay.h"
#include "tools/ControllerSim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// zorvex.exe from the deployed Windows folder under Wine, on a virtual X
// display, in a prefix of its own whose Native Wifi (a stand-in wlanapi.dll)
// reports the network "Dome AP", with the simulator on COM5. Its main window
// appears, the start-up check probes the remembered COM port, and closing the
// window ends the process with the settings saved; a logout
// (WM_QUERYENDSESSION, WM_ENDSESSION) ends it the same way.
class TestWindowsApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void startsProbesAndEnds_data();
    void startsProbesAndEnds();

private:
    QString iniPath() const;
    int tool(const QStringList &arguments);

    VirtualDisplay m_display;
    WinePrefix m_wine{QStringLiteral(ZORVEX_TEST_PREFIX)};
    QTemporaryDir m_scratch;
    ControllerSim m_sim;
};

namespace {

const QString kMainTitle = QStringLiteral("Zorvex interface utility");

// The settings file, its folder made first (a fresh prefix has no Tarvelle folder).
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    return WriteAll(path, bytes);
}

// Runs the event loop (the simulator answers from it) until done() or timeoutMs.
bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(100);
    }
    return true;
}

} // namespace

void TestWindowsApp::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_WINDOWS_DEPLOY "/zorvex.exe")),
             "no deployed Windows program: bash scripts/build-windows.sh");
    QString error;
    QVERIFY2(m_display.start(&error), qPrintable(error));
    m_wine.setDisplay(m_display.name());
    QVERIFY2(m_wine.create(&error), qPrintable(error));
    QVERIFY(m_wine.installNativeDll(QStringLiteral(ZORVEX_WLAN_STANDIN), QStringLiteral("wlanapi")));
    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_SSID"), QStringLiteral("Dome AP"));

    QVERIFY(m_scratch.isValid());
    QVERIFY(m_sim.startSerial(m_scratch.path(), 5));
    QVERIFY(m_sim.startTcp());
    QVERIFY(m_wine.mapComPort(5, m_sim.serialDevice()));
    // The settings dialog offers the ports the registry lists, as Windows'
    // serial driver lists them; the remembered port is one of them.
    QVERIFY(m_wine.addRegistryPort(QStringLiteral("\\Device\\ZorvexTest0"), QStringLiteral("COM5")));
}

void TestWindowsApp::cleanupTestCase()
{
    QString error;
    QVERIFY2(m_wine.knowsNoMachinePort(&error), qPrintable(error));
    m_display.stop();
}

void TestWindowsApp::init()
{
    m_sim.setActiveInterface(ControllerSim::Interface::Serial);
    m_sim.clearReceived();
}

QString TestWindowsApp::iniPath() const
{
    return m_wine.appDataFolder() + QStringLiteral("/Tarvelle/Zorvex/Zorva.ini");
}

int TestWindowsApp::tool(const QStringList &arguments)
{
    const WineResult result = m_wine.run(QStringLiteral(ZORVEX_WINDOW_TOOL), arguments, 60000);
    return result.finished ? result.exitCode : -1;
}

void TestWindowsApp::startsProbesAndEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("logout") << QStringLiteral("end-session");
}

void TestWindowsApp::startsProbesAndEnds()
{
    QFETCH(QString, how);
    // Autoscan on: the start-up check probes the remembered port only then.
    const QByteArray settings = "[Dome AP]\r\nComPort=5\r\nActive=Serial\r\nAutoscan=1\r\n"
                                "HostStr=127.0.0.1\r\nPort=" +
                                QByteArray::number(m_sim.tcpPort()) + "\r\n";
    QVERIFY(WriteFile(iniPath(), settings));

    QProcess program;
    program.setProcessEnvironment(m_wine.environment());
    program.start(QStringLiteral("wine"), {QStringLiteral(ZORVEX_WINDOWS_DEPLOY "/zorvex.exe")});
    QVERIFY(program.waitForStarted());
    const auto cleanup = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });

    QCOMPARE(tool({QStringLiteral("wait"), kMainTitle, QStringLiteral("120000")}), 0);
    // The start-up check asks the remembered port first.
    QVERIFY(WaitFor([this] { return m_sim.count(ControllerSim::Link::Serial, "KWGv!") > 0; },
                    30000));

    QCOMPARE(tool({how, kMainTitle}), 0);
    QVERIFY(WaitFor([&program] { return program.state() == QProcess::NotRunning; }, 60000));
    // Ended by a signal, the exit code is its number; Wine's last words say why.
    const QByteArray ended = "exit code " + QByteArray::number(program.exitCode()) + ", " +
                             program.readAllStandardError().right(3000);
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, ended.constData());
    QVERIFY2(program.exitCode() == 0, ended.constData());

    const QStringList lines = QString::fromLatin1(ReadAll(iniPath())).split(QStringLiteral("\r\n"));
    QVERIFY2(lines.contains(QStringLiteral("ComPort=5")), qPrintable(lines.join('|')));
    QVERIFY(lines.contains(QStringLiteral("Active=Serial")));
}

QTEST_GUILESS_MAIN(TestWindowsApp)
#include "tst_windowsapp.moc"
