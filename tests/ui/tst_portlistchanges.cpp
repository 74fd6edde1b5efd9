#include "FileBytes.h"
#include "WindowsFixture.h"

#include "host/ComPortNumber.h"
#include "host/PortListChanges.h"
#include "host/SystemSources.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The settings dialog's port list while the dialog is shown: serial devices
// that come and go are listed within a second (the file system tells, nothing
// polls), the port box keeps what the user has in it, and an operation is not
// disturbed.
class TestPortListChanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsDevices_data();
    void followsDevices();
    void keepsWhatTheUserHas_data();
    void keepsWhatTheUserHas();
    void heldBackDuringOperation();
};

namespace {

// Generous: the list follows within a second; a loaded machine may take longer.
constexpr int kNoticeMs = 10000;

// A question that keeps the operation waiting until the test has done its part.
class HoldingPrompts : public ScriptedPrompts
{
public:
    std::function<void()> whileAsked;
    bool confirm(QWidget *parent, const QString &question) override
    {
        if (whileAsked)
            whileAsked();
        return ScriptedPrompts::confirm(parent, question);
    }
};

// The windows with the system's own change notification, the dialog shown and
// active, COM3 in the ports folder.
void showDialog(WindowsFixture &f)
{
    QVERIFY(f.addPort(QStringLiteral("COM3")));
    f.services.makePortListChanges = [](const QString &portsDir) {
        return MakeSystemPortListChanges(portsDir);
    };
    f.create();
    TSettingsForm *settings = f.settings();
    settings->show();
    settings->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(settings));
    QCOMPARE(ComboItems(settings->cbComPort), QStringList({"COM3"}));
}

} // namespace

void TestPortListChanges::followsDevices_data()
{
    QTest::addColumn<bool>("pseudoTerminal");
    QTest::addColumn<QString>("entry");
    // A plain entry of the ports folder, and a pseudo-terminal linked there by
    // another program (the simulator, as socat's link= would) that takes the
    // link away when it ends.
    QTest::newRow("ports folder entry") << false << "COM9";
    QTest::newRow("pseudo-terminal link") << true << "COM7";
}

void TestPortListChanges::followsDevices()
{
    QFETCH(bool, pseudoTerminal);
    QFETCH(QString, entry);
    WindowsFixture f;
    showDialog(f);
    TSettingsForm *settings = f.settings();
    QComboBox *box = settings->cbComPort;
    box->setFocus();
    box->setEditText(QStringLiteral("COM41"));
    box->lineEdit()->setCursorPosition(3);
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);

    const QString path = QDir(f.portsDir()).filePath(entry);
    QProcess device;
    if (pseudoTerminal) {
        device.start(QStringLiteral(ZORVEX_SIM),
                     {QStringLiteral("--ports"), f.portsDir(), QStringLiteral("--com"),
                      entry.mid(3), QStringLiteral("--tcp"), QStringLiteral("0"),
                      QStringLiteral("--udp"), QStringLiteral("0")});
        QVERIFY(device.waitForStarted());
    } else {
        QVERIFY(f.addPort(entry));
    }
    QTRY_COMPARE_WITH_TIMEOUT(ComboItems(box), QStringList({"COM3", entry}), kNoticeMs);
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(box->currentText(), QStringLiteral("COM41"));
    QCOMPARE(box->lineEdit()->cursorPosition(), 3);
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(QApplication::activeWindow(), settings);

    if (pseudoTerminal) {
        device.terminate();
        QVERIFY(device.waitForFinished());
    } else {
        QVERIFY(QFile::remove(path));
    }
    QTRY_COMPARE_WITH_TIMEOUT(ComboItems(box), QStringList({"COM3"}), kNoticeMs);
    QCOMPARE(box->currentText(), QStringLiteral("COM41"));
    QCOMPARE(QApplication::focusWidget(), focused);

    // Closed, the dialog watches nothing; showing it reads the list anyway.
    QVERIFY(settings->findChild<PortListChanges *>());
    QTest::mouseClick(settings->bClose, Qt::LeftButton);
    QVERIFY(!settings->isVisible());
    QVERIFY(!settings->findChild<PortListChanges *>());
}

void TestPortListChanges::keepsWhatTheUserHas_data()
{
    QTest::addColumn<QString>("chosen");   // an entry chosen from the list, or
    QTest::addColumn<QString>("typed");    // a text typed into the field
    QTest::addColumn<int>("cursor");       // where the cursor is in it
    QTest::addColumn<int>("selectedFrom"); // the start of the selected part, or -1
    QTest::addColumn<bool>("hostFocused"); // the user is in the Host field instead
    QTest::newRow("chosen entry") << "COM3" << QString() << 4 << -1 << false;
    QTest::newRow("typed text, cursor inside") << QString() << "COM41" << 3 << -1 << false;
    QTest::newRow("part of the text selected") << QString() << "COM41" << 5 << 3 << false;
    QTest::newRow("typing in the Host field") << "COM3" << QString() << 4 << -1 << true;
}

void TestPortListChanges::keepsWhatTheUserHas()
{
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(int, cursor);
    QFETCH(int, selectedFrom);
    QFETCH(bool, hostFocused);
    WindowsFixture f;
    showDialog(f);
    TSettingsForm *settings = f.settings();
    QComboBox *box = settings->cbComPort;
    if (hostFocused) {
        settings->edHost->setFocus();
        QTest::keyClicks(settings->edHost, QStringLiteral("127.0."));
    } else {
        box->setFocus();
    }
    if (!chosen.isEmpty())
        box->setCurrentIndex(box->findText(chosen));
    else
        box->setEditText(typed);
    if (selectedFrom >= 0)
        box->lineEdit()->setSelection(selectedFrom, cursor - selectedFrom);
    else
        box->lineEdit()->setCursorPosition(cursor);
    const QString text = box->currentText();
    const QString selected = box->lineEdit()->selectedText();
    QWidget *focused = QApplication::focusWidget();

    // COM2 comes before COM3: a chosen COM3 moves down the list.
    QVERIFY(f.addPort(QStringLiteral("COM2")));
    QTRY_COMPARE_WITH_TIMEOUT(ComboItems(box), QStringList({"COM2", "COM3"}), kNoticeMs);
    QCOMPARE(box->currentText(), text);
    QCOMPARE(box->currentIndex(), chosen.isEmpty() ? -1 : 1);
    QCOMPARE(box->lineEdit()->cursorPosition(), cursor);
    QCOMPARE(box->lineEdit()->selectedText(), selected);
    QCOMPARE(QApplication::focusWidget(), focused);
    if (hostFocused) {
        QTest::keyClicks(settings->edHost, QStringLiteral("0.1"));
        QCOMPARE(settings->edHost->text(), QStringLiteral("127.0.0.1"));
    }
    QCOMPARE(GetComPortNumber(box->currentText()), GetComPortNumber(text));
}

void TestPortListChanges::heldBackDuringOperation()
{
    WindowsFixture f;
    HoldingPrompts prompts;
    f.services.prompts = &prompts;
    showDialog(f);
    TSettingsForm *settings = f.settings();
    QComboBox *box = settings->cbComPort;
    auto *changes = settings->findChild<PortListChanges *>();
    QVERIFY(changes);
    QSignalSpy told(changes, &PortListChanges::mayHaveChanged);

    // Reset Wi-Fi asks first; while it asks, an adapter is plugged in and the
    // system tells of it.
    QStringList whileRunning;
    bool running = false;
    prompts.whileAsked = [&] {
        running = f.state.OperationRunning;
        QVERIFY(f.addPort(QStringLiteral("COM8")));
        QVERIFY(told.wait(kNoticeMs));
        QCoreApplication::processEvents();
        whileRunning = ComboItems(box);
    };
    f.main()->MMFileReset->trigger();

    QCOMPARE(prompts.questions, QStringList({"Reset Wi-Fi controller?"}));
    QVERIFY(running);
    QVERIFY(told.count() >= 1);
    QCOMPARE(whileRunning, QStringList({"COM3"}));
    // The operation has ended: the list catches up at once.
    QVERIFY(!f.state.OperationRunning);
    QCOMPARE(ComboItems(box), QStringList({"COM3", "COM8"}));
}

QTEST_MAIN(TestPortListChanges)
#include "tst_portlistchanges.moc"
