#include "EndToEnd.h"
#include "Scenario.h"

#include "ReadOnlyFile.h"
#include "RecordLines.h"

#include "app/RunApplication.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {

TMainForm *RunningMainForm()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *main = qobject_cast<TMainForm *>(window))
            return main;
    }
    return nullptr;
}

// Once the start-up check has opened the settings dialog, does `then` with the
// running program's main window (from the event loop, as a user would).
void WhenSettingsDialogShown(const std::function<void(TMainForm &)> &then)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, then] {
        TMainForm *main = RunningMainForm();
        if (!main || !main->State().SettingsForm || !main->State().SettingsForm->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        then(*main);
    });
    poll->start(20);
}

// Ends a run that does not end by itself, so a fault fails the test instead
// of hanging it.
struct Watchdog
{
    QTimer timer;
    Watchdog()
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        timer.start(30000);
    }
};

} // namespace

// The whole run, from the windows' creation to the end of the message loop.
class TestProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void endsWithoutWifiNetwork();
    void closingDuringAnOperationEndsAndSaves_data();
    void closingDuringAnOperationEndsAndSaves();
    void endingWithSettingsDialogOpen_data();
    void endingWithSettingsDialogOpen();
    void refusedCommandBeepsAndProbeShowsWaitCursor();
    void focusLeavingForAQuestionDoesNotTurnSwitchIntoSwap();

private:
    NetworkManagerMock m_network;
};

void TestProgram::endsWithoutWifiNetwork()
{
    EndToEnd world(m_network);
    const QString ini = DomeSection({"ComPort=97", "Active=Serial", "Autoscan=1"});
    QVERIFY(world.prepare(QByteArray(), ini));
    world.windows.services.networkName = &world.name;

    QCOMPARE(RunApplication(world.windows.services), 0);

    QCOMPARE(world.windows.prompts.messages, QStringList{"Connect to Zorvex Wi-Fi network"});
    QCOMPARE(world.receivedRuns(), QStringList()); // nothing probed
    QCOMPARE(world.windows.iniText(), ini);        // nothing saved without a network
}

void TestProgram::closingDuringAnOperationEndsAndSaves_data()
{
    QTest::addColumn<QStringList>("before"); // the Dome AP record
    QTest::addColumn<QString>("press");      // a button pressed once the windows are up
    QTest::addColumn<int>("link");           // closed once the controller hears ...
    QTest::addColumn<QString>("command");    // ... this there
    QTest::addColumn<QString>("cutShort");   // "<link> <command> <most>": a full run sends more
    QTest::addColumn<int>("active");         // the interface the last save sees

    const int serial = int(ControllerSim::Link::Serial);
    const int tcp = int(ControllerSim::Link::Tcp);
    QTest::newRow("start-up probe")
        << QStringList{"ComPort=97", "Active=Serial", "Autoscan=1"} << QString() << serial
        << "KWGv!" << QStringLiteral("%1 KWGv! 2").arg(serial) << int(aiSerial);
    // Test All probes Wi-Fi first, then every port: stopped during the Wi-Fi
    // probe, it never reaches the port.
    QTest::newRow("Test All") << QStringList{"ComPort=97", "HostStr=127.0.0.1", "Port={PORT}"}
                              << "bTestCOMs" << tcp << "KWGv!"
                              << QStringLiteral("%1 KWGv! 0").arg(serial) << int(aiNone);
    // The switch to serial asks over TCP, waits 1000 ms, then wakes the port.
    QTest::newRow("Switch to serial")
        << QStringList{"ComPort=97", "Active=WiFi", "HostStr=127.0.0.1", "Port={PORT}"} << "bSwitch"
        << tcp << "KWX!" << QStringLiteral("%1 ### 0").arg(serial) << int(aiNone);
}

// The user closes the main window while an operation waits on a controller
// that does not answer: the operation stops, the run ends with 0 and the
// program end saves the network's settings once more.
void TestProgram::closingDuringAnOperationEndsAndSaves()
{
    QFETCH(QStringList, before);
    QFETCH(QString, press);
    QFETCH(int, link);
    QFETCH(QString, command);
    QFETCH(QString, cutShort);
    QFETCH(int, active);
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection(before)));
    world.sim.setActiveInterface(ControllerSim::Interface::WiFi); // silent on serial
    ControllerSim::Faults faults;
    faults.silent = true; // and on Wi-Fi
    world.sim.setFaults(faults);
    world.windows.services.networkName = &world.name;
    world.windows.prompts.answers = {true};

    if (!press.isEmpty()) {
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, press] {
            // Once the start-up check has reported and ended.
            TMainForm *main = RunningMainForm();
            if (!main || main->LogLines().isEmpty() || main->State().OperationRunning)
                return;
            QPushButton *button = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!button)
                    button = window->findChild<QPushButton *>(press);
            }
            if (!button)
                return;
            poll->deleteLater();
            poll->stop();
            button->click();
        });
        poll->start(20);
    }
    QObject::connect(&world.sim, &ControllerSim::commandReceived, &world.sim,
                     [link, command](ControllerSim::Link heard, const QString &received) {
                         if (int(heard) != link || received != command)
                             return;
                         if (TMainForm *main = RunningMainForm(); main && main->isVisible())
                             main->close();
                     });
    Watchdog watchdog;
    QCOMPARE(RunApplication(world.windows.services), 0);

    // The operation stopped instead of running on.
    const QStringList words = cutShort.split(QLatin1Char(' '));
    QVERIFY(world.sim.count(ControllerSim::Link(words.at(0).toInt()), words.at(1)) <=
            words.at(2).toInt());
    // Program end saved the network's settings once more: the dialog's fields as loaded.
    NetworkRecord saved;
    saved.comPort = 97;
    saved.active = TActiveInterface(active);
    saved.autoscan = before.contains(QStringLiteral("Autoscan=1"));
    if (before.contains(QStringLiteral("Port={PORT}"))) {
        saved.host = QStringLiteral("127.0.0.1");
        saved.port = world.port();
        before.replaceInStrings(QStringLiteral("{PORT}"), QString::number(world.port()));
    }
    QCOMPARE(world.windows.iniText(),
             "[Dome AP]\r\n" + Joined(LinesAfterSave(before, saved), QStringLiteral("\r\n")));
}

void TestProgram::endingWithSettingsDialogOpen_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("writable");
    for (const char *how : {"File > eXit", "close box", "SIGTERM", "SIGHUP", "SIGINT"}) {
        QTest::addRow("%s, writable file", how) << how << true;
        QTest::addRow("%s, read-only file", how) << how << false;
    }
}

// A first start leaves the settings dialog open; however the program is then
// asked to end, it ends, saving once, and a failed save is reported once.
void TestProgram::endingWithSettingsDialogOpen()
{
    QFETCH(QString, how);
    QFETCH(bool, writable);
    WindowsFixture windows;
    windows.name.ssid = QStringLiteral("Dome AP");
    const QByteArray other = "[Other]\r\nComPort=4\r\n";
    windows.writeIni(other);
    const QString iniPath = QDir(windows.configDir()).filePath(QStringLiteral("Zorva.ini"));
    std::unique_ptr<ReadOnlyFile> readOnly;
    if (!writable) {
        readOnly = std::make_unique<ReadOnlyFile>(iniPath);
        if (!readOnly->isReadOnly())
            QSKIP("this machine cannot make a file read-only");
    }
    windows.services.networkName = &windows.name;

    QStringList finalLog;
    WhenSettingsDialogShown([&](TMainForm &main) {
        // The log as the last save leaves it, read before the main window goes.
        QObject::connect(main.State().SettingsForm, &QObject::destroyed, &main,
                         [&finalLog, &main] { finalLog = main.LogLines(); });
        if (how == QLatin1String("File > eXit"))
            main.MMFileExit->trigger();
        else if (how == QLatin1String("close box"))
            main.close();
        else if (how == QLatin1String("SIGTERM"))
            ::raise(SIGTERM);
        else if (how == QLatin1String("SIGHUP"))
            ::raise(SIGHUP);
        else
            ::raise(SIGINT);
    });
    Watchdog watchdog;
    QCOMPARE(RunApplication(windows.services), 0);

    QCOMPARE(finalLog.count(QStringLiteral("Zorvex connected to Dome AP")), 1);
    const bool fromOutside = how.startsWith(QLatin1String("SIG"));
    if (writable) {
        QCOMPARE(windows.prompts.errors, QStringList());
        // A new network's record: every default, no port and no interface.
        QCOMPARE(windows.iniText(),
                 QString::fromLatin1(other) + QStringLiteral("\r\n[Dome AP]\r\n") +
                     Joined(SavedLines(NetworkRecord()), QStringLiteral("\r\n")));
    } else {
        // Asked to end from outside, nobody may be there to answer a box: the
        // error goes to the error output instead.
        QCOMPARE(windows.prompts.errors.size(), fromOutside ? 0 : 1);
        QCOMPARE(windows.iniText(), QString::fromLatin1(other));
    }
}

// While the start-up probe waits, the windows show the wait cursor, and a
// command that cannot start now beeps instead of doing nothing silently.
void TestProgram::refusedCommandBeepsAndProbeShowsWaitCursor()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection({"ComPort=97", "Active=Serial", "Autoscan=1"})));
    world.sim.setActiveInterface(ControllerSim::Interface::WiFi); // silent on serial
    world.windows.services.networkName = &world.name;

    int probes = 0;
    bool waitCursor = false;
    QStringList logAtRefusal;
    QStringList logAfterRefusal;
    QObject::connect(&world.sim, &ControllerSim::commandReceived, &world.sim,
                     [&](ControllerSim::Link, const QString &command) {
                         if (command != QLatin1String("KWGv!") || ++probes != 3)
                             return;
                         TMainForm *main = RunningMainForm();
                         waitCursor = QApplication::overrideCursor() &&
                                      QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                         logAtRefusal = main->LogLines();
                         main->State().SettingsForm->bTestCOM->click();
                         main->bSwitch->click();
                         logAfterRefusal = main->LogLines();
                         main->close();
                     });
    Watchdog watchdog;
    QCOMPARE(RunApplication(world.windows.services), 0);

    QVERIFY(waitCursor);
    QCOMPARE(world.windows.prompts.beeps, 2);
    QCOMPARE(logAfterRefusal, logAtRefusal); // the log stays as it was
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Choosing UDP/IP, then answering File > Reset Wi-Fi's question, then Edit >
// Switch: the question box took the focus only for a while, so Switch switches
// the interface (it asks to switch to serial, not to swap the protocol).
void TestProgram::focusLeavingForAQuestionDoesNotTurnSwitchIntoSwap()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection({"Active=WiFi", "Arvik-60=1", "Protocol=0",
                                                  "HostStr=127.0.0.1", "Port={PORT}"})));
    world.windows.services.networkName = &world.name;
    world.windows.prompts.answers = {false, false};

    bool selectorHadFocus = false;
    QTimer::singleShot(200, qApp, [&] {
        TMainForm *main = RunningMainForm();
        main->activateWindow();
        auto *udp = main->findChild<QRadioButton *>(QStringLiteral("rgProtocolUDP"));
        QTest::mouseClick(udp, Qt::LeftButton);
        selectorHadFocus = udp->hasFocus();
        // A question box takes the focus from the selector for a while.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Zorvex"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No, main);
        QTimer::singleShot(100, &box, [&box] { box.done(QMessageBox::No); });
        box.exec();
        main->MMFileReset->trigger();
        main->MMEditSwitch->trigger();
        main->close();
    });
    Watchdog watchdog;
    QCOMPARE(RunApplication(world.windows.services), 0);

    QVERIFY(selectorHadFocus);
    QCOMPARE(world.windows.prompts.questions.size(), 2);
    QVERIFY2(!world.windows.prompts.questions.at(1).contains(QLatin1String("protocol")),
             qPrintable(world.windows.prompts.questions.at(1)));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
