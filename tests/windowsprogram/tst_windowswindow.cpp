#include "ZorvexOnWine.h"

#include "ClosedPort.h"
#include "FileBytes.h"
#include "HelpProject.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

// zorvex.exe from the deployed Windows folder under Wine (ZorvexOnWine),
// driven as a user drives it. window-tool.exe finds the windows,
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
    void closingSavesOnceAndEnds_data();
    void closingSavesOnceAndEnds();
    void nothingAnswers_data();
    void nothingAnswers();

private:
    QByteArray record(const QByteArray &section) const;
    bool start(RunningZorvex &program, const QByteArray &section,
               const QByteArray &before = QByteArray(), const QByteArray &after = QByteArray());
    bool perform(const QString &step);
    bool operationBusy();
    QString oneSave(RunningZorvex &program);
    QStringList logLines();
    bool end(RunningZorvex &program);
    bool operationEnds();
    int tool(const QStringList &arguments, QByteArray *out = nullptr);
    bool click(const QString &title, int x, int y);
    bool clickMain(int x, int y);
    QString iniPath() const;
    QStringList savedLines() const;

    ZorvexOnWine m_world{QStringLiteral(ZORVEX_TEST_PREFIX)};
    ControllerSim &m_sim = m_world.sim();
};

namespace {

const QString kMainTitle = QLatin1String(ZorvexOnWine::kMainTitle);
const QString kSettingsTitle = QLatin1String(ZorvexOnWine::kSettingsTitle);
const QString kBoxTitle = QLatin1String(ZorvexOnWine::kBoxTitle);
// The main window's client area below its menu bar (ui/MainForm.cpp): the
// menu bar's height is what the window's client area has beyond it.
constexpr int kMainClientHeight = 326;

// The center of a control at rect within a panel at (panelX, panelY).
QPoint Center(int panelX, int panelY, const QRect &rect)
{
    return QPoint(panelX, panelY) + rect.center();
}

// The settings dialog's test buttons, as ui/SettingsForm.cpp places them.
const QPoint kTestCom = Center(0, 0, QRect(180, 30, 80, 28));
const QPoint kTestWiFi = Center(0, 76, QRect(54, 6, 84, 26));
const QPoint kTestAll = Center(146, 76, QRect(10, 10, 100, 28));
// The main window's buttons, as ui/MainForm.cpp places them.
const QPoint kSettingsButton(8 + 45, 34 + 13);
const QPoint kSwitchButton(106 + 45, 34 + 13);

// The settings file around the record of "Dome AP": two other networks'
// sections, which a save must leave byte for byte.
const QByteArray kBefore = "[Other]\r\nComPort=4\r\nHostStr=10.0.0.9\r\n\r\n";
const QByteArray kAfter = "\r\n[Zenith 5G]\r\nComPort=7\r\nActive=WiFi\r\n";

// The file's lines as they are, but for the blank ones between sections:
// Wine's profile service drops those as it rewrites the file (Windows' keeps
// them).
QByteArray WithoutBlankLines(QByteArray bytes)
{
    while (bytes.contains("\r\n\r\n"))
        bytes.replace("\r\n\r\n", "\r\n");
    return bytes;
}

} // namespace

void TestWindowsWindow::initTestCase()
{
    QString error;
    QVERIFY2(m_world.setUp(&error), qPrintable(error));
}

void TestWindowsWindow::cleanupTestCase()
{
    QString error;
    QVERIFY2(m_world.tearDown(&error), qPrintable(error));
}

void TestWindowsWindow::init()
{
    m_sim.setActiveInterface(ControllerSim::Interface::Serial);
    m_sim.setProtocol(ControllerSim::Protocol::Tcp);
    m_sim.setFaults({});
    m_sim.clearReceived();
    QFile::remove(iniPath());
}

QString TestWindowsWindow::iniPath() const
{
    return m_world.iniPath();
}

QStringList TestWindowsWindow::savedLines() const
{
    return QString::fromLatin1(m_world.settings()).split(QStringLiteral("\r\n"));
}

int TestWindowsWindow::tool(const QStringList &arguments, QByteArray *out)
{
    return m_world.tool(arguments, out);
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
// The Dome AP record with the simulator's port number for {PORT}.
QByteArray TestWindowsWindow::record(const QByteArray &section) const
{
    QByteArray bytes = "[Dome AP]\r\n" + section;
    return bytes.replace("{PORT}", QByteArray::number(m_sim.tcpPort()));
}

// zorvex.exe with the Dome AP record between other networks' sections, its
// main window shown.
bool TestWindowsWindow::start(RunningZorvex &program, const QByteArray &section,
                              const QByteArray &before, const QByteArray &after)
{
    return m_world.writeSettings(before + record(section) + after) && program.start() &&
           tool({QStringLiteral("wait"), kMainTitle, QStringLiteral("120000")}) == 0;
}

// One step as the user takes it: "key <key> [ctrl|alt]" typed on the main
// window, "main <x> <y>" a click in it, "settings <x> <y>" a click in the
// settings dialog once it is open, "answer <key>" typed on the question once
// it is asked.
bool TestWindowsWindow::perform(const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const QString &what = words.first();
    if (what == QLatin1String("key"))
        return tool(QStringList{QStringLiteral("key"), kMainTitle} + words.mid(1)) == 0;
    if (what == QLatin1String("main"))
        return clickMain(words.value(1).toInt(), words.value(2).toInt());
    const QString &title = what == QLatin1String("settings") ? kSettingsTitle : kBoxTitle;
    if (tool({QStringLiteral("wait"), title, QStringLiteral("60000")}) != 0)
        return false;
    if (what == QLatin1String("settings"))
        return click(title, words.value(1).toInt(), words.value(2).toInt());
    return tool({QStringLiteral("key"), title, words.value(1)}) == 0;
}

// The window holds the operation lock (Zorva.ini.busy) while an operation
// runs: once another program can take it, the operation has ended.
bool TestWindowsWindow::operationEnds()
{
    return WaitFor([this] { return !operationBusy(); }, 60000);
}

// Whether an operation holds the operation lock now.
bool TestWindowsWindow::operationBusy()
{
    return tool({QStringLiteral("lock"), WinePath(iniPath() + QStringLiteral(".busy")),
                 QStringLiteral("0")}) != 0;
}

// Empty when the program, now ended, saved the settings file once: the
// record's keys, each once, ending with the last one a save writes, and
// nothing in another section. Else what it wrote.
QString TestWindowsWindow::oneSave(RunningZorvex &program)
{
    const QStringList writes = program.settingsWrites();
    QStringList keys;
    for (const QString &write : writes) {
        if (!write.startsWith(QLatin1String("[Dome AP] ")))
            return writes.join(QLatin1Char('|'));
        keys << write.section(QLatin1Char(' '), 2).section(QLatin1Char('='), 0, 0);
    }
    if (keys.isEmpty() || keys.last() != QLatin1String("Protocol") || keys.removeDuplicates() != 0)
        return QStringLiteral("writes: ") + writes.join(QLatin1Char('|'));
    return QString();
}

// The main window's activity log as the user copies it: a click into it,
// Ctrl+A, Ctrl+C.
QStringList TestWindowsWindow::logLines()
{
    QByteArray copied;
    if (!clickMain(186, 200) ||
        tool({QStringLiteral("keys"), kMainTitle, QStringLiteral("ctrl+a")}) != 0 ||
        tool({QStringLiteral("copy"), kMainTitle, QStringLiteral("30000")}, &copied) != 0)
        return {QStringLiteral("<not copied>")};
    QString text = QString::fromUtf8(copied).remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Closed with its close box; true when the process ended on its own, normally.
bool TestWindowsWindow::end(RunningZorvex &program)
{
    if (tool({QStringLiteral("close"), kMainTitle}) != 0)
        return false;
    if (!program.endsWithin(60000)) {
        QByteArray windows;
        tool({QStringLiteral("list")}, &windows);
        qWarning("still running, with these windows: %s", windows.constData());
        return false;
    }
    if (program.exitCode() != 0)
        qWarning("%s", qPrintable(program.howEnded()));
    return program.exitCode() == 0;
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
        ReadAll(QStringLiteral(ZORVEX_HELP_SOURCES "/Zorva.hhp")), QStringLiteral("Title"));
    QStringList entries;
    for (const helpproject::Entry &entry :
         helpproject::SitemapEntries(ReadAll(QStringLiteral(ZORVEX_HELP_SOURCES "/Zorva.hhc"))))
        entries << entry.name;
    QVERIFY(!viewerTitle.isEmpty() && !entries.isEmpty());

    RunningZorvex program(m_world);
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
    const QPoint testCom = kTestCom;
    const QPoint testWiFi = kTestWiFi;
    const QPoint testAll = kTestAll;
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

    RunningZorvex program(m_world);
    // Neither link remembered as active: the record has only the addresses.
    QVERIFY(start(program, "ComPort=5\r\nHostStr=127.0.0.1\r\nPort={PORT}\r\n"));
    // The settings dialog opens at start when nothing is remembered as active;
    // else the Settings button opens it.
    if (tool({QStringLiteral("wait"), kSettingsTitle, QStringLiteral("5000")}) != 0)
        QVERIFY(clickMain(kSettingsButton.x(), kSettingsButton.y()));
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

    RunningZorvex program(m_world);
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

    // Yes sends the command; an answer that comes late on a busy machine costs
    // it one more try, so at least count are heard. No sends nothing.
    const auto commands = [&] { return m_sim.count(ControllerSim::Link(link), command); };
    if (count)
        QVERIFY2(WaitFor([&] { return commands() >= count; }, 60000),
                 qPrintable(QString::number(commands())));
    else
        QVERIFY(WaitFor(
            [this] {
                return tool({QStringLiteral("wait"), kBoxTitle, "0"}) != 0;
            },
            30000));
    QVERIFY(operationEnds());
    QVERIFY(end(program));
    if (count)
        QVERIFY2(commands() >= count, qPrintable(QString::number(commands())));
    else
        QCOMPARE(commands(), 0);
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
    RunningZorvex program(m_world);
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

void TestWindowsWindow::closingSavesOnceAndEnds_data()
{
    QTest::addColumn<QByteArray>("section"); // the Dome AP record
    QTest::addColumn<bool>("silent");        // the simulator hears but never answers
    QTest::addColumn<QStringList>("steps");  // taken before closing (perform())
    QTest::addColumn<int>("link");           // closed once the simulator heard ...
    QTest::addColumn<QString>("underway");   // ... this there ("": right after the steps)
    QTest::addColumn<QString>("cutShort");   // "<link> <command> <most>": a full run sends more
    QTest::addColumn<QByteArray>("saved");   // the record afterwards

    const int serial = int(ControllerSim::Link::Serial);
    const int tcp = int(ControllerSim::Link::Tcp);
    const QByteArray onSerial = "ComPort=5\r\nActive=Serial\r\nHostStr=127.0.0.1\r\nPort={PORT}\r\n"
                                "Autoscan=0\r\nArvik-60=0\r\nProtocol=-1\r\n";
    const QByteArray onWiFi = "ComPort=5\r\nActive=WiFi\r\nHostStr=127.0.0.1\r\nPort={PORT}\r\n"
                              "Autoscan=0\r\nArvik-60=0\r\nProtocol=0\r\n";
    const auto autoscanOn = [](QByteArray record) {
        return record.replace("Autoscan=0", "Autoscan=1");
    };
    const QStringList autoscan{"key E alt", "key A", "key Return"}; // Edit > Autoscan
    const QString settings =
        QStringLiteral("main %1 %2").arg(kSettingsButton.x()).arg(kSettingsButton.y());
    const QString testAll = QStringLiteral("settings %1 %2").arg(kTestAll.x()).arg(kTestAll.y());
    const QString testCom = QStringLiteral("settings %1 %2").arg(kTestCom.x()).arg(kTestCom.y());
    const QString bSwitch =
        QStringLiteral("main %1 %2").arg(kSwitchButton.x()).arg(kSwitchButton.y());

    QTest::newRow("nothing running") << onSerial << false << autoscan << serial << QString()
                                     << QString() << autoscanOn(onSerial);
    // Test All probes Wi-Fi first (some 14 s when nothing answers), then every
    // port: closed during the Wi-Fi probe, it never reaches the port.
    QTest::newRow("Test All, its Wi-Fi probe")
        << onSerial << true << autoscan + QStringList{settings, testAll} << tcp << "KWGv!"
        << QStringLiteral("%1 KWGv! 0").arg(serial) << autoscanOn(onSerial);
    QTest::newRow("Test All, its port probe")
        << onSerial << true << autoscan + QStringList{settings, testAll} << serial << "KWGv!"
        << QString() << autoscanOn(onSerial);
    QTest::newRow("Test COMx") << onSerial << true << autoscan + QStringList{settings, testCom}
                               << serial << "KWGv!" << QString() << autoscanOn(onSerial);
    // The switch to serial asks over TCP (up to 51 times), waits 1000 ms and
    // then wakes the serial line with "###".
    QTest::newRow("Switch to serial")
        << onWiFi << true << autoscan + QStringList{bSwitch, "answer Y"} << tcp << "KWX!"
        << QStringLiteral("%1 ### 0").arg(serial) << autoscanOn(onWiFi);
    QTest::newRow("Switch to Wi-Fi")
        << onSerial << true << autoscan + QStringList{bSwitch, "answer Y"} << serial << "KWX!"
        << QString() << autoscanOn(onSerial);
    // The controller answers at once; the buttons come back 2500 ms later.
    QTest::newRow("Test COMx, its pause after the answer")
        << onSerial << false << autoscan + QStringList{settings, testCom} << serial << "KWGv!"
        << QString() << autoscanOn(onSerial).replace("Active=Serial", "Active=Serial");
    // The start-up probe of the remembered Wi-Fi link (Autoscan on): two
    // exchanges of up to 51 probes each.
    QTest::newRow("start-up probe")
        << autoscanOn(onWiFi) << true << QStringList() << tcp << "KWGv!"
        << QStringLiteral("%1 KWGv! 101").arg(tcp) << autoscanOn(onWiFi);
}

// Closing the main window, whatever runs, stops it, ends the process cleanly
// and saves once: one write of each key of the record, and the file holds the
// record as the windows had it, the other networks' sections byte for byte.
void TestWindowsWindow::closingSavesOnceAndEnds()
{
    QFETCH(QByteArray, section);
    QFETCH(bool, silent);
    QFETCH(QStringList, steps);
    QFETCH(int, link);
    QFETCH(QString, underway);
    QFETCH(QString, cutShort);
    QFETCH(QByteArray, saved);
    if (section.contains("Active=WiFi"))
        m_sim.setActiveInterface(ControllerSim::Interface::WiFi);
    ControllerSim::Faults faults;
    faults.silent = silent;
    m_sim.setFaults(faults);

    RunningZorvex program(m_world);
    QVERIFY(start(program, section, kBefore, kAfter));
    for (const QString &step : steps)
        QVERIFY2(perform(step), qPrintable(step));
    if (!underway.isEmpty())
        QVERIFY(
            WaitFor([&] { return m_sim.count(ControllerSim::Link(link), underway) > 0; }, 60000));

    QCOMPARE(tool({QStringLiteral("close"), kMainTitle}), 0);
    QVERIFY2(program.endsWithin(60000), qPrintable(program.howEnded()));
    QVERIFY2(program.exitCode() == 0, qPrintable(program.howEnded()));

    if (!cutShort.isEmpty()) {
        const QStringList words = cutShort.split(QLatin1Char(' '));
        const int sent = m_sim.count(ControllerSim::Link(words.at(0).toInt()), words.at(1));
        QVERIFY2(sent <= words.at(2).toInt(), qPrintable(QString::number(sent)));
    }
    const QString saves = oneSave(program);
    QVERIFY2(saves.isEmpty(), qPrintable(saves));
    QCOMPARE(WithoutBlankLines(m_world.settings()),
             WithoutBlankLines(kBefore + record(saved) + kAfter));
}

void TestWindowsWindow::nothingAnswers_data()
{
    QTest::addColumn<QByteArray>("section"); // the Dome AP record, kept as it is
    QTest::addColumn<int>("at");             // the controller's interface (silent on all)
    QTest::addColumn<bool>("listening");     // false: nothing listens on Port (TCP or UDP)
    QTest::addColumn<QStringList>("steps");  // perform()
    QTest::addColumn<QStringList>("log");    // the log afterwards, as on Linux
    QTest::addColumn<QStringList>("heard");  // "<link> <command> <count>", as on Linux

    const int onSerial = int(ControllerSim::Interface::Serial);
    const int onWiFi = int(ControllerSim::Interface::WiFi);
    const QString serial = QString::number(int(ControllerSim::Link::Serial));
    const QString tcp = QString::number(int(ControllerSim::Link::Tcp));
    const QString udp = QString::number(int(ControllerSim::Link::Udp));
    const QByteArray record = "ComPort=5\r\nActive=Serial\r\nHostStr=127.0.0.1\r\nPort={PORT}\r\n"
                              "Autoscan=0\r\nArvik-60=0\r\nProtocol=-1\r\n";
    const QByteArray arvik = QByteArray(record).replace("Arvik-60=0", "Arvik-60=1");
    const QByteArray scanSerial = QByteArray(record).replace("Autoscan=0", "Autoscan=1");
    const QByteArray scanWiFi = QByteArray(scanSerial).replace("Active=Serial", "Active=WiFi");
    const auto in = [](const QPoint &button) {
        return QStringList{
            QStringLiteral("main %1 %2").arg(kSettingsButton.x()).arg(kSettingsButton.y()),
            QStringLiteral("settings %1 %2").arg(button.x()).arg(button.y())};
    };
    const QStringList testingWiFi{"Testing Wi-Fi interface", ""};
    const QStringList notFound{"Wi-Fi connection not found", "Check Settings and try again", ""};
    const QStringList connected{"Connected to Dome AP", ""};
    const QStringList notActive{"...but it does not appear to be active.", "Check Settings"};

    QTest::newRow("Test COMx") << record << onSerial << true << in(kTestCom)
                               << QStringList{"Testing COM5", "", "Device not found", ""}
                               << QStringList{serial + " ### 4", serial + " KWGv! 204"};
    QTest::newRow("Test Wi-Fi, silent")
        << record << onWiFi << true << in(kTestWiFi) << testingWiFi + notFound
        << QStringList{tcp + " KWGv! 204", udp + " KWGv! 0"};
    QTest::newRow("Test Wi-Fi, nothing listening")
        << record << onWiFi << false << in(kTestWiFi) << testingWiFi + notFound << QStringList();
    // Arvik-60: TCP first, then UDP; a failure leaves the interface as it was.
    QTest::newRow("Test Wi-Fi, Arvik-60, silent")
        << arvik << onWiFi << true << in(kTestWiFi)
        << testingWiFi + QStringList{"Wi-Fi connection not found", ""}
        << QStringList{tcp + " KWGv! 102", udp + " KWGv! 102"};
    QTest::newRow("Test Wi-Fi, Arvik-60, nothing listening")
        << arvik << onWiFi << false << in(kTestWiFi)
        << testingWiFi + QStringList{"Wi-Fi connection not found", ""} << QStringList();
    QTest::newRow("Test All, silent")
        << record << onSerial << true << in(kTestAll)
        << testingWiFi + notFound +
               QStringList{"Testing COM ports...",        "", "Testing COM5", "",
                           "No active serial connection", ""}
        << QStringList{tcp + " KWGv! 204", serial + " KWGv! 102"};
    QTest::newRow("start-up probe, serial")
        << scanSerial << onSerial << true << QStringList()
        << connected +
               QStringList{"Zorvex was previously connected to the", "Serial interface on COM5",
                           ""} +
               notActive
        << QStringList{serial + " KWGv! 102"};
    const QStringList wasWiFi =
        connected + QStringList{"Zorvex was previously connected to the ", "WiFi interface", ""};
    QTest::newRow("start-up probe, Wi-Fi, silent")
        << scanWiFi << onWiFi << true << QStringList() << wasWiFi + notActive
        << QStringList{tcp + " KWGv! 102"};
    QTest::newRow("start-up probe, Wi-Fi, nothing listening")
        << scanWiFi << onWiFi << false << QStringList() << wasWiFi + notActive << QStringList();
}

// Where nothing answers, the window keeps answering while the operation
// waits, the operation ends with the lines the program logs on Linux for the
// same case after the same exchanges, and the settings file keeps the record:
// the program end's one save writes it as it was.
void TestWindowsWindow::nothingAnswers()
{
    QFETCH(QByteArray, section);
    QFETCH(int, at);
    QFETCH(bool, listening);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, log);
    QFETCH(QStringList, heard);
    m_sim.setActiveInterface(ControllerSim::Interface(at));
    ControllerSim::Faults faults;
    faults.silent = true;
    m_sim.setFaults(faults);
    const ClosedPort closed;
    QVERIFY(closed.port() != 0);
    if (!listening)
        section.replace("{PORT}", QByteArray::number(closed.port()));

    RunningZorvex program(m_world);
    QVERIFY(start(program, section, kBefore, kAfter));
    for (const QString &step : steps)
        QVERIFY2(perform(step), qPrintable(step));
    // The start-up check holds the operation lock too. Where nothing listens
    // it gives up at once: there is no wait to watch.
    const bool waits = listening || !steps.isEmpty();
    if (waits) {
        QVERIFY(WaitFor([this] { return operationBusy(); }, 60000));
        // A window blocked in the wait misses every ask while it waits; on a
        // busy machine one ask in a while can miss its second. So two misses
        // in a row, 2 s without an answer, fail it.
        int answered = 0;
        int missedInARow = 0;
        while (operationBusy()) {
            if (tool({QStringLiteral("answers"), kMainTitle, QStringLiteral("1000")}) == 0) {
                ++answered;
                missedInARow = 0;
            } else {
                QVERIFY2(++missedInARow < 2, "the window did not answer for 2 s");
            }
        }
        QVERIFY(answered > 0);
    }
    if (steps.isEmpty()) // the check ends by opening the settings dialog
        QCOMPARE(tool({QStringLiteral("wait"), kSettingsTitle, QStringLiteral("60000")}), 0);
    QVERIFY(operationEnds());

    QCOMPARE(logLines(), log);
    for (const QString &count : heard) {
        const QStringList words = count.split(QLatin1Char(' '));
        QVERIFY2(m_sim.count(ControllerSim::Link(words.at(0).toInt()), words.at(1)) ==
                     words.at(2).toInt(),
                 qPrintable(count + QStringLiteral(": ") +
                            QString::number(m_sim.count(ControllerSim::Link(words.at(0).toInt()),
                                                        words.at(1)))));
    }
    QVERIFY(end(program));
    const QString saves = oneSave(program);
    QVERIFY2(saves.isEmpty(), qPrintable(saves));
    QCOMPARE(WithoutBlankLines(m_world.settings()),
             WithoutBlankLines(kBefore + record(section) + kAfter));
}

QTEST_GUILESS_MAIN(TestWindowsWindow)
#include "tst_windowswindow.moc"
