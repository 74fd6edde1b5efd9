#include "WinePrefix.h"

#include "FileBytes.h"
#include "HelpProject.h"

#include "VirtualDisplay.h"
#include "tools/ControllerSim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// zorvex.exe from the deployed Windows folder under Wine, driven as a user
// drives it: on a virtual X display, in a prefix whose port list is the
// test's own (COM5, a pseudo-terminal of the simulator; none of the
// machine's), with Native Wifi's stand-in reporting "Dome AP" and the
// simulator's TCP side on 127.0.0.1. window-tool.exe finds the windows,
// clicks the dialog's buttons at their places, types keys and reads the
// clipboard (a message box copies its text on Ctrl+C). What happened is read
// from the simulator's received commands and the settings file.
class TestWindowsWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void helpOpensInTheViewer_data();
    void helpOpensInTheViewer();
    void settingsDialogTests_data();
    void settingsDialogTests();
    void confirmedOperations_data();
    void confirmedOperations();
    void menuOptionsSaved_data();
    void menuOptionsSaved();

private:
    bool start(QProcess &program, const QByteArray &section);
    bool end(QProcess &program);
    bool operationEnds();
    int tool(const QStringList &arguments, QByteArray *out = nullptr);
    bool click(const QString &title, int x, int y);
    bool clickMain(int x, int y);
    QString iniPath() const;
    QStringList savedLines() const;

    VirtualDisplay m_display;
    WinePrefix m_wine{QStringLiteral(ZORVEX_TEST_PREFIX)};
    QTemporaryDir m_scratch;
    ControllerSim m_sim;
};

namespace {

const QString kMainTitle = QStringLiteral("Zorvex interface utility");
const QString kSettingsTitle = QStringLiteral("Zorvex Settings");
const QString kBoxTitle = QStringLiteral("Zorvex port utility"); // the message boxes'
constexpr int kCom = 5;
// The main window's client area below its menu bar (ui/MainForm.cpp): the
// menu bar's height is what the window's client area has beyond it.
constexpr int kMainClientHeight = 326;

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

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The center of a control at rect within a panel at (panelX, panelY).
QPoint Center(int panelX, int panelY, const QRect &rect)
{
    return QPoint(panelX, panelY) + rect.center();
}

} // namespace

void TestWindowsWindow::initTestCase()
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
    QVERIFY(m_sim.startSerial(m_scratch.path(), kCom));
    QVERIFY(m_sim.startTcp());
    QVERIFY(m_sim.startUdp(m_sim.tcpPort())); // one Port for both protocols
    QVERIFY(m_wine.mapComPort(kCom, m_sim.serialDevice()));
    QVERIFY(
        m_wine.addRegistryPort(QStringLiteral("\\Device\\ZorvexTest0"), QStringLiteral("COM5")));
}

void TestWindowsWindow::cleanupTestCase()
{
    m_display.stop();
    QString error;
    QVERIFY2(m_wine.knowsNoMachinePort(&error), qPrintable(error));
}

void TestWindowsWindow::init()
{
    m_sim.setActiveInterface(ControllerSim::Interface::Serial);
    m_sim.setProtocol(ControllerSim::Protocol::Tcp);
    m_sim.clearReceived();
    QFile::remove(iniPath());
}

QString TestWindowsWindow::iniPath() const
{
    return m_wine.appDataFolder() + QStringLiteral("/Tarvelle/Zorvex/Zorva.ini");
}

QStringList TestWindowsWindow::savedLines() const
{
    return QString::fromLatin1(ReadFile(iniPath())).split(QStringLiteral("\r\n"));
}

int TestWindowsWindow::tool(const QStringList &arguments, QByteArray *out)
{
    const WineResult result = m_wine.run(QStringLiteral(ZORVEX_WINDOW_TOOL), arguments, 60000);
    if (out)
        *out = result.out;
    return result.finished ? result.exitCode : -1;
}

bool TestWindowsWindow::click(const QString &title, int x, int y)
{
    return tool({QStringLiteral("click"), title, QString::number(x), QString::number(y)}) == 0;
}

// A point of the main window's client area as ui/MainForm.cpp places it,
// below the menu bar.
bool TestWindowsWindow::clickMain(int x, int y)
{
    QByteArray size;
    if (tool({QStringLiteral("size"), kMainTitle}, &size) != 0)
        return false;
    const int height = QString::fromLatin1(size).split(QLatin1Char(' ')).value(1).toInt();
    return click(kMainTitle, x, height - kMainClientHeight + y);
}

// zorvex.exe with the Dome AP record (Autoscan off: the start-up check only
// reports it), its main window shown.
bool TestWindowsWindow::start(QProcess &program, const QByteArray &section)
{
    QDir().mkpath(QFileInfo(iniPath()).path());
    QByteArray settings = "[Dome AP]\r\n" + section;
    settings.replace("{PORT}", QByteArray::number(m_sim.tcpPort()));
    if (!WriteAll(iniPath(), settings))
        return false;
    program.setProcessEnvironment(m_wine.environment());
    program.start(QStringLiteral("wine"), {QStringLiteral(ZORVEX_WINDOWS_DEPLOY "/zorvex.exe")});
    return program.waitForStarted() &&
           tool({QStringLiteral("wait"), kMainTitle, QStringLiteral("120000")}) == 0;
}

// The window holds the operation lock (Zorva.ini.busy) while an operation
// runs: once another program can take it, the operation has ended.
bool TestWindowsWindow::operationEnds()
{
    QString lockFile = iniPath() + QStringLiteral(".busy");
    lockFile = QStringLiteral("Z:") + lockFile.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return WaitFor(
        [&] {
            return tool({QStringLiteral("lock"), lockFile, QStringLiteral("0")}) == 0;
        },
        60000);
}

// Closed with its close box; true when the process ended on its own, normally.
bool TestWindowsWindow::end(QProcess &program)
{
    if (tool({QStringLiteral("close"), kMainTitle}) != 0)
        return false;
    if (!WaitFor([&program] { return program.state() == QProcess::NotRunning; }, 60000)) {
        QByteArray windows;
        tool({QStringLiteral("list")}, &windows);
        qWarning("still running, with these windows: %s", windows.constData());
        return false;
    }
    if (program.exitCode() != 0)
        qWarning("exit code %d", program.exitCode());
    return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

void TestWindowsWindow::helpOpensInTheViewer_data()
{
    QTest::addColumn<QStringList>("keys"); // window-tool key arguments, one press each
    QTest::newRow("F1") << QStringList{QStringLiteral("F1")};
    QTest::newRow("Help > Contents") << QStringList{QStringLiteral("H alt"), QStringLiteral("C")};
}

// The viewer's window has the help project's title and the contents file's
// entries in its tree, as the manual's sections.
void TestWindowsWindow::helpOpensInTheViewer()
{
    QFETCH(QStringList, keys);
    const QString viewerTitle = helpproject::ProjectOption(
        ReadFile(QStringLiteral(ZORVEX_HELP_SOURCES "/Zorva.hhp")), QStringLiteral("Title"));
    QStringList entries;
    for (const helpproject::Entry &entry :
         helpproject::SitemapEntries(ReadFile(QStringLiteral(ZORVEX_HELP_SOURCES "/Zorva.hhc"))))
        entries << entry.name;
    QVERIFY(!viewerTitle.isEmpty() && !entries.isEmpty());

    QProcess program;
    const auto cleanup = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(5000);
    });
    QVERIFY(start(program, "ComPort=5\r\nActive=Serial\r\nHostStr=127.0.0.1\r\nPort={PORT}\r\n"));
    for (const QString &key : keys) {
        QStringList arguments{QStringLiteral("key"), kMainTitle};
        arguments << key.split(QLatin1Char(' '));
        QCOMPARE(tool(arguments), 0);
    }
    QCOMPARE(tool({QStringLiteral("wait"), viewerTitle, QStringLiteral("60000")}), 0);
    QByteArray tree;
    QCOMPARE(tool({QStringLiteral("tree"), viewerTitle}, &tree), 0);
    QCOMPARE(QString::fromUtf8(tree).remove(QLatin1Char('\r')).split('\n', Qt::SkipEmptyParts),
             entries);

    QCOMPARE(tool({QStringLiteral("close"), viewerTitle}), 0);
    QVERIFY(end(program));
}

void TestWindowsWindow::settingsDialogTests_data()
{
    QTest::addColumn<QPoint>("button"); // in the dialog, as ui/SettingsForm.cpp places it
    QTest::addColumn<int>("at");        // where the controller answers
    QTest::addColumn<int>("link");      // where it must have been asked
    QTest::addColumn<QStringList>("saved");
    const int serial = int(ControllerSim::Interface::Serial);
    const int wifi = int(ControllerSim::Interface::WiFi);
    const QPoint testCom = Center(0, 0, QRect(180, 30, 80, 28));
    const QPoint testWiFi = Center(0, 76, QRect(54, 6, 84, 26));
    const QPoint testAll = Center(146, 76, QRect(10, 10, 100, 28));
    QTest::newRow("Test COMx") << testCom << serial << int(ControllerSim::Link::Serial)
                               << QStringList{"ComPort=5", "Active=Serial"};
    QTest::newRow("Test Wi-Fi") << testWiFi << wifi << int(ControllerSim::Link::Tcp)
                                << QStringList{"Active=WiFi"};
    QTest::newRow("Test All, on serial") << testAll << serial << int(ControllerSim::Link::Serial)
                                         << QStringList{"ComPort=5", "Active=Serial"};
    QTest::newRow("Test All, on Wi-Fi")
        << testAll << wifi << int(ControllerSim::Link::Tcp) << QStringList{"Active=WiFi"};
}

// Settings > a test button: the controller is asked where it answers, and
// closing the dialog and the window saves what was found.
void TestWindowsWindow::settingsDialogTests()
{
    QFETCH(QPoint, button);
    QFETCH(int, at);
    QFETCH(int, link);
    QFETCH(QStringList, saved);
    m_sim.setActiveInterface(ControllerSim::Interface(at));

    QProcess program;
    const auto cleanup = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(5000);
    });
    // Neither link remembered as active: the record has only the addresses.
    QVERIFY(start(program, "ComPort=5\r\nHostStr=127.0.0.1\r\nPort={PORT}\r\n"));
    // The settings dialog opens at start when nothing is remembered as active;
    // else the Settings button opens it.
    if (tool({QStringLiteral("wait"), kSettingsTitle, QStringLiteral("5000")}) != 0)
        QVERIFY(clickMain(8 + 45, 34 + 13));
    QCOMPARE(tool({QStringLiteral("wait"), kSettingsTitle, QStringLiteral("60000")}), 0);
    const auto probes = [this, link] {
        return m_sim.count(ControllerSim::Link(link), QStringLiteral("KWGv!")) > 0;
    };
    m_sim.clearReceived();
    QVERIFY(click(kSettingsTitle, button.x(), button.y()));
    QVERIFY(WaitFor(probes, 60000));

    QVERIFY(operationEnds());
    QVERIFY(click(kSettingsTitle, 206, 192)); // Close
    QVERIFY(end(program));
    const QStringList lines = savedLines();
    for (const QString &line : saved)
        QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('|'))));
}

void TestWindowsWindow::confirmedOperations_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("at");            // where the controller answers: serial, TCP
    QTest::addColumn<QStringList>("steps"); // "click x y" in the main window, "key k [mod]"
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer"); // the key that answers
    QTest::addColumn<int>("link");       // where the command must have come
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("saved"); // a line of the settings file afterwards

    const QByteArray serial = "ComPort=5\r\nActive=Serial\r\nHostStr=127.0.0.1\r\nPort={PORT}\r\n";
    const QByteArray arvik = "ComPort=5\r\nActive=WiFi\r\nHostStr=127.0.0.1\r\nPort={PORT}\r\n"
                             "Arvik-60=1\r\nProtocol=0\r\n";
    const QString bSwitch = QStringLiteral("click 151 47");
    const QString udpButton = QStringLiteral("click 309 53"); // rgProtocolUDP
    const int onSerial = 0;
    const int onTcp = 1;
    const int serialLink = int(ControllerSim::Link::Serial);
    const int tcpLink = int(ControllerSim::Link::Tcp);
    const QString toWiFi = QStringLiteral("Switch interface from Serial to Wi-Fi?");
    QTest::newRow("Switch, Yes") << serial << onSerial << QStringList{bSwitch} << toWiFi << "Y"
                                 << serialLink << "KWX!" << 1 << "Active=WiFi";
    QTest::newRow("Switch, No") << serial << onSerial << QStringList{bSwitch} << toWiFi << "N"
                                << serialLink << "KWX!" << 0 << "Active=Serial";
    QTest::newRow("File > Reset Wi-Fi, Yes")
        << serial << onSerial << QStringList{"key F alt", "key R"}
        << QStringLiteral("Reset Wi-Fi controller?") << "Y" << serialLink << "KWR!" << 1
        << "Active=Serial";
    QTest::newRow("protocol swap, Yes") << arvik << onTcp << QStringList{udpButton, bSwitch}
                                        << QStringLiteral("Switch protocol from TCP to UDP?") << "Y"
                                        << tcpLink << "KWY!" << 1 << "Protocol=1";
}

// Each operation that asks first: the question, its text copied by Ctrl+C;
// Yes sends the command, No sends nothing; what was found is saved on closing.
void TestWindowsWindow::confirmedOperations()
{
    QFETCH(QByteArray, section);
    QFETCH(int, at);
    QFETCH(QStringList, steps);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(int, link);
    QFETCH(QString, command);
    QFETCH(int, count);
    QFETCH(QString, saved);
    if (at == 1)
        m_sim.setActiveInterface(ControllerSim::Interface::WiFi);

    QProcess program;
    const auto cleanup = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(5000);
    });
    QVERIFY(start(program, section));
    m_sim.clearReceived();
    QCOMPARE(tool({QStringLiteral("clear-clipboard")}), 0);
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("click"))
            QVERIFY(clickMain(words.at(1).toInt(), words.at(2).toInt()));
        else
            QCOMPARE(tool(QStringList{QStringLiteral("key"), kMainTitle} + words.mid(1)), 0);
    }
    QCOMPARE(tool({QStringLiteral("wait"), kBoxTitle, QStringLiteral("60000")}), 0);
    QCOMPARE(tool({QStringLiteral("key"), kBoxTitle, QStringLiteral("C"), QStringLiteral("ctrl")}),
             0);
    QByteArray text;
    QVERIFY(WaitFor(
        [&] {
            tool({QStringLiteral("clipboard")}, &text);
            return text.contains(question.toUtf8());
        },
        30000));
    QCOMPARE(tool({QStringLiteral("key"), kBoxTitle, answer}), 0);

    const auto commands = [&] { return m_sim.count(ControllerSim::Link(link), command); };
    if (count)
        QVERIFY(WaitFor([&] { return commands() == count; }, 60000));
    else
        QVERIFY(WaitFor(
            [this] {
                return tool({QStringLiteral("wait"), kBoxTitle, "0"}) != 0;
            },
            30000));
    QVERIFY(operationEnds());
    QVERIFY(end(program));
    QCOMPARE(commands(), count);
    QVERIFY2(savedLines().contains(saved), qPrintable(savedLines().join(QLatin1Char('|'))));
}

void TestWindowsWindow::menuOptionsSaved_data()
{
    QTest::addColumn<QStringList>("keys"); // window-tool key arguments, one press each
    QTest::addColumn<QStringList>("saved");
    // Both items answer to "A": the first press picks Autoscan, the next Arvik-60.
    QTest::newRow("Edit > Autoscan")
        << QStringList{"E alt", "A", "Return"} << QStringList{"Autoscan=1", "Arvik-60=0"};
    QTest::newRow("Edit > Arvik-60")
        << QStringList{"E alt", "A", "A", "Return"} << QStringList{"Autoscan=0", "Arvik-60=1"};
}

// An Edit menu option ticked from the keyboard is in the file after closing.
void TestWindowsWindow::menuOptionsSaved()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, saved);
    QProcess program;
    const auto cleanup = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(5000);
    });
    QVERIFY(start(program, "ComPort=5\r\nActive=Serial\r\nHostStr=127.0.0.1\r\nPort={PORT}\r\n"
                           "Autoscan=0\r\nArvik-60=0\r\n"));
    for (const QString &key : keys)
        QCOMPARE(tool(QStringList{QStringLiteral("key"), kMainTitle} + key.split(QLatin1Char(' '))),
                 0);
    QVERIFY(end(program));
    const QStringList lines = savedLines();
    for (const QString &line : saved)
        QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('|'))));
}

QTEST_GUILESS_MAIN(TestWindowsWindow)
#include "tst_windowswindow.moc"
