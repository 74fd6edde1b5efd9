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
// (WM_QUERYENDSESSION, WM_ENDSESSION) ends it the same way. Without a network
// name, its message says why and what to do, read as the user reads it.
class TestWindowsApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void startsProbesAndEnds_data();
    void startsProbesAndEnds();
    void noNetworkSaysWhy_data();
    void noNetworkSaysWhy();
    void lookAgainOnceLocationAccessIsOn();

private:
    QString iniPath() const;
    QByteArray rememberedSerial() const;
    int tool(const QStringList &arguments);
    QString messageText();

    VirtualDisplay m_display;
    WinePrefix m_wine{QStringLiteral(ZORVEX_TEST_PREFIX)};
    QTemporaryDir m_scratch;
    ControllerSim m_sim;
};

namespace {

const QString kMainTitle = QStringLiteral("Zorvex interface utility");
const QString kMessageTitle = QStringLiteral("Zorvex port utility");
const QString kFault = QStringLiteral("ZORVEX_TEST_WLAN_FAULT");
const QString kFaultFile = QStringLiteral("ZORVEX_TEST_WLAN_FAULT_FILE");

// A Linux path as Wine's programs name it.
QString WinePath(QString path)
{
    return QStringLiteral("Z:") + path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// zorvex.exe running under Wine, killed when the test leaves it running.
class RunningProgram
{
public:
    explicit RunningProgram(const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("wine"),
                        {QStringLiteral(ZORVEX_WINDOWS_DEPLOY "/zorvex.exe")});
    }
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// The settings file, its folder made first (a fresh prefix has no Tarvelle folder).
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    return WriteAll(path, bytes);
}

// What the simulator heard, one command a line with its link, for a failure's message.
QByteArray Heard(const ControllerSim &sim)
{
    QByteArray heard;
    for (const ControllerSim::Received &one : sim.received())
        heard += "link " + QByteArray::number(int(one.link)) + ": " + one.command.toLatin1() + '\n';
    return heard;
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
    QVERIFY(
        m_wine.installNativeDll(QStringLiteral(ZORVEX_WLAN_STANDIN), QStringLiteral("wlanapi")));
    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_SSID"), QStringLiteral("Dome AP"));

    QVERIFY(m_scratch.isValid());
    QVERIFY(m_sim.startSerial(m_scratch.path(), 5));
    QVERIFY(m_sim.startTcp());
    QVERIFY(m_wine.mapComPort(5, m_sim.serialDevice()));
    // The settings dialog offers the ports the registry lists, as Windows'
    // serial driver lists them; the remembered port is one of them.
    QVERIFY(
        m_wine.addRegistryPort(QStringLiteral("\\Device\\ZorvexTest0"), QStringLiteral("COM5")));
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

// Autoscan on: the start-up check probes the remembered port only then.
QByteArray TestWindowsApp::rememberedSerial() const
{
    return "[Dome AP]\r\nComPort=5\r\nActive=Serial\r\nAutoscan=1\r\nHostStr=127.0.0.1\r\nPort=" +
           QByteArray::number(m_sim.tcpPort()) + "\r\n";
}

// The message box's text as its Ctrl+C copies it (title, text, informative
// text, buttons), without the buttons' mnemonic marks. Wine at times kills a
// program that has put text on the clipboard as it ends (1 run in about 10,
// also with the clipboard emptied since), so the tests that read a message
// check that the program ended, not how: startsProbesAndEnds checks that.
QString TestWindowsApp::messageText()
{
    const WineResult copied =
        m_wine.run(QStringLiteral(ZORVEX_WINDOW_TOOL),
                   {QStringLiteral("copy"), kMessageTitle, QStringLiteral("30000")}, 60000);
    if (!copied.finished || copied.exitCode != 0)
        return QString();
    return QString::fromUtf8(copied.out).remove(QLatin1Char('&'));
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
    QVERIFY(WriteFile(iniPath(), rememberedSerial()));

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
    QVERIFY(
        WaitFor([this] { return m_sim.count(ControllerSim::Link::Serial, "KWGv!") > 0; }, 30000));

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

void TestWindowsApp::noNetworkSaysWhy_data()
{
    QTest::addColumn<QString>("fault"); // what the stand-in Native Wifi answers
    QTest::addColumn<QStringList>("words");

    const QStringList buttons{"Look Again", "Close"};
    QTest::newRow("location access off")
        << "location-off"
        << QStringList{"location access is off", "\"Let desktop apps access your location\"",
                       "Open Settings"} +
               buttons;
    QTest::newRow("service stopped") << "service-stopped"
                                     << QStringList{"WLAN AutoConfig service (wlansvc)",
                                                    "is not running", "Automatic", "click Start"} +
                                            buttons;
    QTest::newRow("no adapter") << "no-adapter"
                                << QStringList{"no Wi-Fi adapter", "Device Manager"} + buttons;
}

// The message names the reason and the fix, not "Connect to Zorvex Wi-Fi
// network"; closed, the program ends as it always has, having probed nothing.
void TestWindowsApp::noNetworkSaysWhy()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, words);
    m_wine.setVariable(kFault, fault);
    const auto noFault = qScopeGuard([this] { m_wine.setVariable(kFault, QString()); });
    QVERIFY(WriteFile(iniPath(), rememberedSerial()));

    RunningProgram program(m_wine.environment());
    QVERIFY(program.process().waitForStarted());
    QCOMPARE(tool({QStringLiteral("wait"), kMessageTitle, QStringLiteral("120000")}), 0);
    const QString text = messageText();
    for (const QString &word : words)
        QVERIFY2(text.contains(word), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("Connect to Zorvex Wi-Fi network")), qPrintable(text));

    QCOMPARE(tool({QStringLiteral("keys"), kMessageTitle, QStringLiteral("escape")}), 0);
    QVERIFY(
        WaitFor([&program] { return program.process().state() == QProcess::NotRunning; }, 60000));
    QVERIFY2(m_sim.received().isEmpty(), Heard(m_sim).constData());
}

// Open Settings asks Windows to open the location page (a handler of the
// test's own notes it) and leaves the message up; Look Again, once location
// access is on, goes on in the same run: the start-up check probes the port
// remembered for the network it now finds.
void TestWindowsApp::lookAgainOnceLocationAccessIsOn()
{
    const QString faultFile = m_scratch.filePath(QStringLiteral("wlan-fault"));
    const QString opened = m_scratch.filePath(QStringLiteral("opened"));
    QVERIFY(WriteFile(faultFile, "location-off"));
    m_wine.setVariable(kFaultFile, WinePath(faultFile));
    const auto noFault = qScopeGuard([this] { m_wine.setVariable(kFaultFile, QString()); });
    const QString command = QStringLiteral("\"%1\" note \"%2\" \"%3\"")
                                .arg(WinePath(QStringLiteral(ZORVEX_WINDOW_TOOL)), WinePath(opened),
                                     QStringLiteral("%1"));
    const QString key = QStringLiteral("HKCR\\ms-settings");
    for (const QStringList &value : {QStringList{key, "/ve", "/d", "URL:ms-settings"},
                                     {key, "/v", "URL Protocol", "/d", ""},
                                     {key + "\\shell\\open\\command", "/ve", "/d", command}}) {
        const WineResult added =
            m_wine.run(QStringLiteral("reg"), QStringList{"add"} + value + QStringList{"/f"});
        QVERIFY2(added.finished && added.exitCode == 0, added.err.constData());
    }
    QVERIFY(WriteFile(iniPath(), rememberedSerial()));

    RunningProgram program(m_wine.environment());
    QVERIFY(program.process().waitForStarted());
    QCOMPARE(tool({QStringLiteral("wait"), kMessageTitle, QStringLiteral("120000")}), 0);
    const QString text = messageText();
    for (const char *word : {"location access is off", "Open Settings", "Look Again", "Close"})
        QVERIFY2(text.contains(QLatin1String(word)), qPrintable(text));

    QCOMPARE(tool({QStringLiteral("keys"), kMessageTitle, QStringLiteral("alt+o")}), 0);
    QVERIFY(WaitFor([&opened] { return QFile::exists(opened); }, 60000));
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(opened), QByteArray("ms-settings:privacy-location"), 10000);
    // The message is up again; nothing was probed while it waits.
    QCOMPARE(tool({QStringLiteral("wait"), kMessageTitle, QStringLiteral("60000")}), 0);
    QVERIFY2(m_sim.received().isEmpty(), Heard(m_sim).constData());

    QVERIFY(WriteFile(faultFile, QByteArray())); // location access switched on
    QCOMPARE(tool({QStringLiteral("keys"), kMessageTitle, QStringLiteral("alt+l")}), 0);
    QVERIFY(
        WaitFor([this] { return m_sim.count(ControllerSim::Link::Serial, "KWGv!") > 0; }, 60000));
    QCOMPARE(program.process().state(), QProcess::Running);

    QCOMPARE(tool({QStringLiteral("close"), kMainTitle}), 0);
    QVERIFY(
        WaitFor([&program] { return program.process().state() == QProcess::NotRunning; }, 60000));
}

QTEST_GUILESS_MAIN(TestWindowsApp)
#include "tst_windowsapp.moc"
