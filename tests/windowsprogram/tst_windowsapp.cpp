#include "ZorvexOnWine.h"

#include "FileBytes.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

// zorvex.exe from the deployed Windows folder under Wine (ZorvexOnWine), with
// the simulator on COM5. Its main window appears, the start-up check probes
// the remembered COM port, and closing the window ends the process with the
// settings saved; a logout (WM_QUERYENDSESSION, WM_ENDSESSION) ends it the
// same way. Without a network name, its message says why and what to do,
// read as the user reads it.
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
    QByteArray rememberedSerial() const;
    int tool(const QStringList &arguments) { return m_world.tool(arguments); }
    QString messageText();

    ZorvexOnWine m_world{QStringLiteral(ZORVEX_TEST_PREFIX)};
    WinePrefix &m_wine = m_world.wine();
    ControllerSim &m_sim = m_world.sim();
};

namespace {

const QString kMainTitle = QLatin1String(ZorvexOnWine::kMainTitle);
const QString kMessageTitle = QLatin1String(ZorvexOnWine::kBoxTitle);
const QString kFault = QStringLiteral("ZORVEX_TEST_WLAN_FAULT");
const QString kFaultFile = QStringLiteral("ZORVEX_TEST_WLAN_FAULT_FILE");

// What the simulator heard, one command a line with its link, for a failure's message.
QByteArray Heard(const ControllerSim &sim)
{
    QByteArray heard;
    for (const ControllerSim::Received &one : sim.received())
        heard += "link " + QByteArray::number(int(one.link)) + ": " + one.command.toLatin1() + '\n';
    return heard;
}

} // namespace

void TestWindowsApp::initTestCase()
{
    QString error;
    QVERIFY2(m_world.setUp(&error), qPrintable(error));
}

void TestWindowsApp::cleanupTestCase()
{
    QString error;
    QVERIFY2(m_world.tearDown(&error), qPrintable(error));
}

void TestWindowsApp::init()
{
    m_sim.setActiveInterface(ControllerSim::Interface::Serial);
    m_sim.clearReceived();
}

// Autoscan on: the start-up check probes the remembered port only then.
QByteArray TestWindowsApp::rememberedSerial() const
{
    return "[Dome AP]\r\nComPort=5\r\nActive=Serial\r\nAutoscan=1\r\nHostStr=127.0.0.1\r\nPort=" +
           QByteArray::number(m_sim.tcpPort()) + "\r\n";
}

// The message box's text as its Ctrl+C copies it (title, text, informative
// text, buttons), without the buttons' mnemonic marks.
QString TestWindowsApp::messageText()
{
    QByteArray copied;
    if (m_world.tool({QStringLiteral("copy"), kMessageTitle, QStringLiteral("30000")}, &copied) !=
        0)
        return QString();
    return QString::fromUtf8(copied).remove(QLatin1Char('&'));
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
    QVERIFY(m_world.writeSettings(rememberedSerial()));

    RunningZorvex program(m_world);
    QVERIFY(program.start());
    QCOMPARE(tool({QStringLiteral("wait"), kMainTitle, QStringLiteral("120000")}), 0);
    // The start-up check asks the remembered port first.
    QVERIFY(
        WaitFor([this] { return m_sim.count(ControllerSim::Link::Serial, "KWGv!") > 0; }, 30000));

    QCOMPARE(tool({how, kMainTitle}), 0);
    QVERIFY2(program.endsWithin(60000), qPrintable(program.howEnded()));
    QVERIFY2(program.exitCode() == 0, qPrintable(program.howEnded()));

    const QStringList lines = QString::fromLatin1(m_world.settings()).split(QStringLiteral("\r\n"));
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
    QVERIFY(m_world.writeSettings(rememberedSerial()));

    RunningZorvex program(m_world);
    QVERIFY(program.start());
    QCOMPARE(tool({QStringLiteral("wait"), kMessageTitle, QStringLiteral("120000")}), 0);
    const QString text = messageText();
    for (const QString &word : words)
        QVERIFY2(text.contains(word), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("Connect to Zorvex Wi-Fi network")), qPrintable(text));

    QCOMPARE(tool({QStringLiteral("keys"), kMessageTitle, QStringLiteral("escape")}), 0);
    QVERIFY(program.endsWithin(60000));
    QVERIFY2(program.exitCode() == 0, qPrintable(program.howEnded()));
    QVERIFY2(m_sim.received().isEmpty(), Heard(m_sim).constData());
}

// Open Settings asks Windows to open the location page (a handler of the
// test's own notes it) and leaves the message up; Look Again, once location
// access is on, goes on in the same run: the start-up check probes the port
// remembered for the network it now finds.
void TestWindowsApp::lookAgainOnceLocationAccessIsOn()
{
    const QString faultFile = m_world.scratchPath(QStringLiteral("wlan-fault"));
    const QString opened = m_world.scratchPath(QStringLiteral("opened"));
    QVERIFY(WriteAll(faultFile, "location-off"));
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
    QVERIFY(m_world.writeSettings(rememberedSerial()));

    RunningZorvex program(m_world);
    QVERIFY(program.start());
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

    QVERIFY(WriteAll(faultFile, QByteArray())); // location access switched on
    QCOMPARE(tool({QStringLiteral("keys"), kMessageTitle, QStringLiteral("alt+l")}), 0);
    QVERIFY(
        WaitFor([this] { return m_sim.count(ControllerSim::Link::Serial, "KWGv!") > 0; }, 60000));
    QCOMPARE(program.process().state(), QProcess::Running);

    QCOMPARE(tool({QStringLiteral("close"), kMainTitle}), 0);
    QVERIFY(program.endsWithin(60000));
    QVERIFY2(program.exitCode() == 0, qPrintable(program.howEnded()));
}

QTEST_GUILESS_MAIN(TestWindowsApp)
#include "tst_windowsapp.moc"
