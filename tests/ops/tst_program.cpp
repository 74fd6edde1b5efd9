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
    void closingDuringStartupProbeEndsAndSaves();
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

void TestProgram::closingDuringStartupProbeEndsAndSaves()
{
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", DomeSection({"ComPort=97", "Active=Serial", "Autoscan=1"})));
    world.sim.setActiveInterface(ControllerSim::Interface::WiFi); // silent on serial
    world.windows.services.networkName = &world.name;

    // The user closes the main window while the start-up probe waits.
    QObject::connect(&world.sim, &ControllerSim::commandReceived, &world.sim,
                     [](ControllerSim::Link, const QString &command) {
                         if (command != QLatin1String("KWGv!"))
                             return;
                         const auto windows = QApplication::topLevelWidgets();
                         for (QWidget *window : windows) {
                             if (window->objectName() == QLatin1String("MainForm") &&
                                 window->isVisible())
                                 window->close();
                         }
                     });

    QCOMPARE(RunApplication(world.windows.services), 0);

    // The probe stopped instead of running out its 2 x 51 writes.
    QVERIFY(world.sim.count(ControllerSim::Link::Serial, QStringLiteral("KWGv!")) <= 2);
    // Program end saved the network's settings once more.
    NetworkRecord saved; // the dialog's fields as loaded
    saved.comPort = 97;
    saved.active = aiSerial;
    saved.autoscan = true;
    const QStringList before{"ComPort=97", "Active=Serial", "Autoscan=1"};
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
