/*
 * Follows the current network's record on its way from the ini file into the controls and the
 * shared state, and back into the file. The tests write the ini text and set the network name
 * before create(), because the windows load while they are made; they then work the controls and
 * compare the file's text, the log or the errors shown. The last two tests take their cases from
 * the table RecordFields(), so a key added there is covered without a change here.
 */
#include "ReadOnlyFile.h"
#include "RecordLines.h"
#include "WindowsFixture.h"

#include "host/NetworkRecord.h"
#include "ui/ControlValue.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The settings of the current network: loaded into both windows when the dialog
// is made, saved by Save, by every closing of the dialog and at program end.
class TestSettingsDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs a slot ending in _data first, to make the rows for the slot it is named after.
    void load_data();
    void load();
    void save_data();
    void save();
    void everyClosingSaves();
    void closeBoxWritesAsSaveDoes();
    void withoutWifiSaveOnlyLogs();
    void hiddenDialogSavesAtProgramEnd();
    void unwritableFileKeepsDialogOpen();
    void everyKeyFindsItsControl();
    void missingControlKeepsTheFilesValue_data();
    void missingControlKeepsTheFilesValue();
};

namespace {

// Also the name of the ini section that holds this network's record.
const QString kNet = QStringLiteral("Dome AP");

void makePorts(const WindowsFixture &f, const QStringList &names)
{
    // A failed QVERIFY marks the test as failed but returns from this helper only, so the calling
    // test runs on. Call it before create(), as the tests here do, so that the ports exist when
    // the windows fill their list.
    for (const QString &name : names)
        QVERIFY(f.addPort(name));
}

// The network's section with every key of the record at "$7": hexadecimal 7 to
// the numbers and options (none of them its default), a host of that text.
// A save rewrites each as the record holds it, so "$7" left means not written.
QByteArray EveryKeyAt7()
{
    QByteArray ini = "[Dome AP]\r\n";
    for (const RecordField &field : RecordFields())
        ini += field.key.toUtf8() + "=$7\r\n";
    return ini;
}

// The control a row of the record's table names: the dialog's, else the main
// window's, as the dialog looks it up.
QObject *ControlOf(const WindowsFixture &f, const RecordField &field)
{
    // The order matters only if both windows have a control of that name: the dialog's own is then
    // the one used.
    if (QObject *own = f.settings()->findChild<QObject *>(field.control))
        return own;
    return f.main()->findChild<QObject *>(field.control);
}

} // namespace

void TestSettingsDialog::load_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("autoscan");
    QTest::addColumn<bool>("arvik");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("active");
    QTest::addColumn<bool>("selectorEnabled");
    QTest::addColumn<QString>("portBox");

    // The file has a section, but for another network, so its ComPort=9 and Active=Serial must not
    // leak in. The defaults appear instead, and the port box falls back to COM2, the first of the
    // two ports load() makes.
    QTest::newRow("a network seen for the first time")
        << QByteArray("[Other]\r\nComPort=9\r\nActive=Serial\r\n") << "192.168.77.1"
        << "54372" << false << false << -1 << int(aiNone) << true << "COM2";
    // Protocol=1 selects index 1, and with the serial interface active the selector is shown but
    // disabled. It is the only row that expects it disabled.
    QTest::newRow("everything saved")
        << QByteArray("[Dome AP]\r\nComPort=5\r\nHostStr=10.1.2.3\r\nPort=1234\r\nActive=Serial\r\n"
                      "Autoscan=1\r\nArvik-60=1\r\nProtocol=1\r\n")
        << "10.1.2.3"
        << "1234" << true << true << 1 << int(aiSerial) << false << "COM5";
    // Section and key names match in any letter case, and quotes and blanks around a value are
    // dropped. COM12 is not among the ports made, yet the box shows it, so a saved port survives
    // while its device is unplugged. Protocol=0 is loaded although the selector stays hidden.
    QTest::newRow("other letter case and quotes")
        << QByteArray("[dome ap]\r\ncomport = \"12\"\r\nHOSTSTR='host.local'\r\nactive=WiFi\r\n"
                      "protocol=0\r\n")
        << "host.local"
        << "54372" << false << false << 0 << int(aiWiFi) << true << "COM12";
    // Names ignore letter case but the value of Active does not: "wifi" is not "WiFi" and gives
    // aiNone. A "$" starts a hexadecimal number, so $10 is shown as 16.
    QTest::newRow("Active compared exactly")
        << QByteArray("[Dome AP]\r\nActive=wifi\r\nPort=$10\r\n") << "192.168.77.1"
        << "16" << false << false << -1 << int(aiNone) << true << "COM2";
}

void TestSettingsDialog::load()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(bool, autoscan);
    QFETCH(bool, arvik);
    QFETCH(int, index);
    QFETCH(int, active);
    QFETCH(bool, selectorEnabled);
    QFETCH(QString, portBox);

    WindowsFixture f;
    makePorts(f, {"COM2", "COM5"});
    f.writeIni(ini);
    f.name.ssid = kNet;
    f.create();
    TMainForm *main = f.main();
    TSettingsForm *settings = f.settings();
    QCOMPARE(settings->edHost->text(), host);
    QCOMPARE(settings->edPort->text(), port);
    QCOMPARE(main->MMEditAutoscan->isChecked(), autoscan);
    QCOMPARE(main->MMEditArvik60->isChecked(), arvik);
    // isVisibleTo asks whether the selector would show if the main window did, so the answer does
    // not depend on that window being on screen.
    QCOMPARE(main->rgProtocol->isVisibleTo(main), arvik);
    QCOMPARE(main->ProtocolIndex(), index);
    if (index == 1)
        QCOMPARE(main->rgProtocol->toolTip(), QStringLiteral("UDP (Orbalin)"));
    QCOMPARE(int(f.state.ActiveInterface), active);
    QCOMPARE(main->rgProtocol->isEnabled(), selectorEnabled);
    QCOMPARE(settings->cbComPort->currentText(), portBox);
    QCOMPARE(f.iniText().toUtf8(), ini); // loading writes nothing
}

void TestSettingsDialog::save_data()
{
    QTest::addColumn<QString>("portBox");
    QTest::addColumn<QString>("portField");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("comPort"); // the record saved
    QTest::addColumn<int>("port");

    // The first two columns are typed into the dialog and the third is set in the shared state;
    // the last two are the numbers expected in the record.
    QTest::newRow("everything") << "COM4"
                                << "54372" << int(aiSerial) << 4 << 54372;
    QTest::newRow("an empty Port field writes neither HostStr nor Port")
        << "COM4"
        << "" << int(aiWiFi) << 4 << 0;
    // A box text without a port number is saved as 0, and "54372 " still counts as 54372.
    QTest::newRow("a trailing blank after the port") << "Not selected"
                                                     << "54372 " << int(aiWiFi) << 0 << 54372;
    // save() starts from a file with Active=WiFi. With aiNone there is no name to write, so that
    // line has to stay as it was.
    QTest::newRow("no known interface keeps the old Active") << "COM4"
                                                             << "80" << int(aiNone) << 4 << 80;
}

void TestSettingsDialog::save()
{
    QFETCH(QString, portBox);
    QFETCH(QString, portField);
    QFETCH(int, active);

    WindowsFixture f;
    // One line is there beforehand, so the test also sees what a save does with a line it finds,
    // not only with those it adds.
    f.writeIni("[Dome AP]\r\nActive=WiFi\r\n");
    f.name.ssid = kNet;
    f.create();
    TSettingsForm *settings = f.settings();
    settings->cbComPort->setEditText(portBox);
    settings->edHost->setText(QStringLiteral("10.0.0.9"));
    settings->edPort->setText(portField);
    f.main()->MMEditAutoscan->setChecked(true);
    // The active interface is set in the shared state and not through a control, so the save has
    // to take it from there.
    f.state.ActiveInterface = TActiveInterface(active);
    QTest::mouseClick(settings->bSave, Qt::LeftButton);

    NetworkRecord saved; // the rest as a new network's
    QFETCH(int, comPort);
    saved.comPort = comPort;
    saved.host = QStringLiteral("10.0.0.9");
    QFETCH(int, port);
    saved.port = port;
    saved.active = TActiveInterface(active);
    saved.autoscan = true;
    // The expected text is built from the old line and the record. The file came with CRLF line
    // ends, and the save has to keep them.
    QCOMPARE(f.iniText(), "[Dome AP]\r\n" + Joined(LinesAfterSave({"Active=WiFi"}, saved),
                                                   QStringLiteral("\r\n")));
    QCOMPARE(f.main()->LogLines(), QStringList{"Zorvex connected to Dome AP"});
}

void TestSettingsDialog::everyClosingSaves()
{
    WindowsFixture f;
    f.name.ssid = kNet;
    f.create();
    TSettingsForm *settings = f.settings();
    const QString ini = f.state.IniFilePath;
    for (int i = 0; i < 3; ++i) {
        // With the file gone, its mere existence after closing proves a new write; no times or
        // contents need comparing.
        QFile::remove(ini);
        // The same dialog object is shown again in each round, so closing must only hide it and
        // not delete it.
        settings->show();
        QTest::mouseClick(settings->bClose, Qt::LeftButton);
        QVERIFY(!settings->isVisible());
        QVERIFY2(QFile::exists(ini), "each closing writes the section again");
    }
    // One log line for each closing: a save that ran twice for one click would make this 6.
    QCOMPARE(f.main()->LogLines().count(QStringLiteral("Zorvex connected to Dome AP")), 3);
}

void TestSettingsDialog::closeBoxWritesAsSaveDoes()
{
    WindowsFixture f;
    f.name.ssid = kNet;
    f.create();
    TSettingsForm *settings = f.settings();
    settings->cbComPort->setEditText(QStringLiteral("COM3"));
    f.state.ActiveInterface = aiSerial;
    QTest::mouseClick(settings->bSave, Qt::LeftButton);
    const QString afterSave = f.iniText();
    // The second save then starts without a file, as the first did, so the two texts can be
    // compared whole.
    QFile::remove(f.state.IniFilePath);
    settings->show();
    QVERIFY(settings->close()); // the close box
    QCOMPARE(f.iniText(), afterSave);
    // Two empty texts would also be equal; this makes sure that the record was really written.
    QVERIFY(afterSave.contains(QStringLiteral("ComPort=3")));
}

void TestSettingsDialog::withoutWifiSaveOnlyLogs()
{
    WindowsFixture f;
    f.create();
    QTest::mouseClick(f.settings()->bSave, Qt::LeftButton);
    // The network name is left unset here. The log gets the message and a blank line after it,
    // while no file is made and no error is shown: being off Wi-Fi is an ordinary state.
    QCOMPARE(f.main()->LogLines(), QStringList({"Not connected to Wi-Fi network", ""}));
    QVERIFY(!QFile::exists(f.state.IniFilePath));
    QVERIFY(f.prompts.errors.isEmpty());
}

void TestSettingsDialog::hiddenDialogSavesAtProgramEnd()
{
    WindowsFixture f;
    f.name.ssid = kNet;
    f.create();
    // The option belongs to the main window although the settings dialog saves it, so the save at
    // program end has to run while that window's controls still exist.
    f.main()->MMEditArvik60->setChecked(true);
    f.destroy();
    NetworkRecord saved; // a new network's, but for the option
    saved.arvik60 = true;
    // A file made from nothing gets plain LF line ends, unlike the CRLF file in save(), which
    // keeps its own.
    QCOMPARE(f.iniText(), "[Dome AP]\n" + Joined(SavedLines(saved), QStringLiteral("\n")));
}

void TestSettingsDialog::unwritableFileKeepsDialogOpen()
{
    WindowsFixture f;
    const QByteArray before = "[Other]\r\nKeep=1\r\n\r\n[Dome AP]\r\nActive=WiFi\r\n";
    f.writeIni(before);
    f.name.ssid = kNet;
    f.create();
    TSettingsForm *settings = f.settings();
    // Makes the state differ from the Active=WiFi in the file. If a write did get through, the
    // text would change and the comparisons below would notice.
    f.state.ActiveInterface = aiSerial;
    {
        const ReadOnlyFile readOnly(f.state.IniFilePath);
        // Some users, such as root, can write to a file whatever its permissions say. The refusal
        // cannot be tested for them, so the test is skipped and not failed.
        if (!readOnly.isReadOnly())
            QSKIP("this file system cannot make a file read-only for this user");
        settings->show();
        // close() gives false when the dialog refuses the close event, which is how a failed save
        // keeps it open with the user's entries.
        QVERIFY(!settings->close());
        QVERIFY(settings->isVisible()); // the dialog stays open
        QCOMPARE(f.prompts.errors.size(), 1);
        QVERIFY2(f.prompts.errors.first().contains(f.state.IniFilePath),
                 qPrintable(f.prompts.errors.first()));

        // Each further attempt adds one error of its own, so the count goes from 1 to 2 here and
        // to 3 below.
        QTest::mouseClick(settings->bSave, Qt::LeftButton);
        QCOMPARE(f.prompts.errors.size(), 2);

        settings->FormDestroy(); // program end: shown, and the program goes on ending
        QCOMPARE(f.prompts.errors.size(), 3);
        QCOMPARE(f.iniText().toUtf8(), before);
    }
    // Compared once more after the guard object is gone, so restoring the file's permissions must
    // not have let a late write through.
    QCOMPARE(f.iniText().toUtf8(), before);
}

// Each row of the record's table that names a control finds it in the real
// windows, of a kind that holds the row's value and gives it back.
void TestSettingsDialog::everyKeyFindsItsControl()
{
    WindowsFixture f;
    // The port that ComPort=$7 stands for, so the port box has it in its list.
    makePorts(f, {"COM7"});
    f.writeIni(EveryKeyAt7());
    f.name.ssid = kNet;
    f.create();
    const auto store = f.services.makeProfileStore(f.state.IniFilePath);
    // Loaded straight from the file and not taken from the windows, so a mistake in filling the
    // controls cannot hide in the expected values.
    const NetworkRecord loaded = LoadNetworkRecord(*store, kNet);
    for (const RecordField &field : RecordFields()) {
        // A row without a control name has nothing to look up in the windows.
        if (field.control.isEmpty())
            continue;
        QObject *control = ControlOf(f, field);
        QVERIFY2(control,
                 qPrintable(field.key + QStringLiteral(": no control named ") + field.control));
        const QString kind = QString::fromLatin1(control->metaObject()->className());
        const QVariant shown = field.shown(loaded);
        // The control must give back the very type the row shows. A text field for an on/off
        // option, say, would yield a string where a bool is wanted.
        QVERIFY2(ControlValue(*control).typeId() == shown.typeId(),
                 qPrintable(field.key + QStringLiteral(": a ") + kind + QStringLiteral(" holds ") +
                            QString::fromLatin1(ControlValue(*control).typeName())));
        SetControlValue(*control, shown);
        // Starts from the defaults. Since 7 is not the default of a number or option, a take()
        // that did nothing would leave a different value and fail below. The comparison uses the
        // text each record would write to the file.
        NetworkRecord back;
        field.take(back, ControlValue(*control));
        QVERIFY2(field.write(back) == field.write(loaded),
                 qPrintable(field.key + QStringLiteral(": a ") + kind +
                            QStringLiteral(" does not give its value back")));
    }
}

void TestSettingsDialog::missingControlKeepsTheFilesValue_data()
{
    QTest::addColumn<QString>("key");
    // One row per key, because the test renames a control and so needs fresh windows for each.
    for (const RecordField &field : RecordFields()) {
        if (!field.control.isEmpty())
            QTest::newRow(qPrintable(field.key)) << field.key;
    }
}

// A row whose control the dialog lacks (a misspelt name) is not saved: the
// file keeps the user's value, not the record's default; the rest is saved.
void TestSettingsDialog::missingControlKeepsTheFilesValue()
{
    QFETCH(QString, key);
    WindowsFixture f;
    makePorts(f, {"COM7"});
    f.writeIni(EveryKeyAt7());
    f.name.ssid = kNet;
    f.create();
    // Begin and end come from two calls, so RecordFields() has to return the same container each
    // time. The key was read from that table, so the search cannot run to the end.
    const RecordField &field =
        *std::find_if(RecordFields().cbegin(), RecordFields().cend(),
                      [&](const RecordField &row) { return row.key == key; });
    // Looked up under its right name, which must happen before the renaming.
    QObject *control = ControlOf(f, field);
    QVERIFY(control);
    // Renamed only after create(), so loading still found the control and only the save misses it.
    control->setObjectName(field.control + QStringLiteral("Misspelt"));
    const QString before = f.iniText();
    QTest::mouseClick(f.settings()->bSave, Qt::LeftButton);
    const QString after = f.iniText();
    // A key that is written comes out in the record's own form, so "$7" still standing shows that
    // this one was left alone.
    QVERIFY2(after.contains(key + QStringLiteral("=$7\r\n")), qPrintable(after));
    QVERIFY2(after != before, "the other keys are saved"); // "$7" reads back as 7
    QCOMPARE(f.main()->LogLines(), QStringList{"Zorvex connected to Dome AP"});
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
