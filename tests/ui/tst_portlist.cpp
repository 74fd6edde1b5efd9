/*
 * Tests the port box over a device list the test supplies, so the expected entries do not depend
 * on the machine. One test reads the COM number back from each kind of entry; the other shows the
 * dialog, hides it, adds devices and shows it again, checking that the list follows while the box
 * keeps its text. useDevices() has to come before create(), which hands the services to the
 * windows.
 */
#include "FileBytes.h"
#include "WindowsFixture.h"

#include "host/ComPortNumber.h"
#include "host/PortListLinux.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

// The settings dialog's port box, filled from the ports folder and the system's
// devices each time the dialog is shown.
class TestPortList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entriesDescribeDevices();
    void showingAgainListsNewDevices_data();
    void showingAgainListsNewDevices();
};

namespace {

// The fixture's windows over a device list the test controls.
void useDevices(WindowsFixture &f, const QList<SystemPortInfo> *present)
{
    f.services.makePortList = [present](const QString &portsDir) {
        // Holds a pointer to the test's list and copies it at each call, so a device appended
        // later is in the next listing.
        return std::make_unique<PortListLinux>(portsDir, [present] { return *present; });
    };
}

} // namespace

void TestPortList::entriesDescribeDevices()
{
    WindowsFixture f;
    QVERIFY(f.addPort(QStringLiteral("COM5")));
    const QList<SystemPortInfo> present = {
        {"ttyUSB0", "CP2102 USB to UART Bridge Controller", "Silicon Labs"},
        {"ttyACM0", "", "Arduino (www.arduino.cc)"},
        {"ttyS0", "", ""},
    };
    useDevices(f, &present);
    f.create();
    const QComboBox *box = f.settings()->cbComPort;
    // The ports-folder name comes first, then the devices by number: ttyS0 is COM1, ttyUSB0 COM33
    // and ttyACM0 COM65. An entry shows the device's second text, the third if that is empty, or
    // just the name if both are.
    QCOMPARE(ComboItems(box), QStringList({"COM5", "ttyS0 - COM1",
                                           "ttyUSB0 CP2102 USB to UART Bridge Controller - COM33",
                                           "ttyACM0 Arduino (www.arduino.cc) - COM65"}));
    // The number must come from the end of the entry: 33 for the second-last kind of text, not the
    // 2102 in its description.
    const QList<int> numbers = {5, 1, 33, 65};
    for (int i = 0; i < box->count(); ++i)
        QCOMPARE(GetComPortNumber(box->itemText(i)), numbers.at(i));
}

void TestPortList::showingAgainListsNewDevices_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The section is named after the network the fixture reports, so ComPort=7 applies and shows
    // as COM7, although no such port is listed.
    QTest::newRow("text from the settings file")
        << QByteArray("[Dome AP]\nComPort=7\n") << QString() << "COM7";
    QTest::newRow("text the user typed") << QByteArray() << "COM41"
                                         << "COM41";
    QTest::newRow("an entry of the list") << QByteArray() << "ttyUSB0 FT232R USB UART - COM33"
                                          << "ttyUSB0 FT232R USB UART - COM33";
    QTest::newRow("empty box") << QByteArray() << QString() << QString();
}

void TestPortList::showingAgainListsNewDevices()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    WindowsFixture f;
    f.name.ssid = QStringLiteral("Dome AP");
    if (!ini.isEmpty())
        f.writeIni(ini);
    QList<SystemPortInfo> present = {{"ttyUSB0", "FT232R USB UART", "FTDI"}};
    useDevices(f, &present);
    f.create();
    f.state.OperationRunning = true; // showing the main window starts nothing
    TSettingsForm *settings = f.settings();
    if (!typed.isEmpty())
        settings->cbComPort->setEditText(typed);
    // Clears whatever create() left in the box, so that this row really starts empty.
    if (ini.isEmpty() && typed.isEmpty())
        settings->cbComPort->setEditText(QString());

    QTest::mouseClick(f.main()->bSettings, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    QCOMPARE(ComboItems(settings->cbComPort), QStringList({"ttyUSB0 FT232R USB UART - COM33"}));
    QCOMPARE(settings->cbComPort->currentText(), kept);
    QTest::mouseClick(settings->bClose, Qt::LeftButton);
    QVERIFY(!settings->isVisible());

    // Plugged in while the dialog was hidden: an adapter and a ports-folder name.
    present.append({"ttyACM1", "", "Arduino SA"});
    QVERIFY(f.addPort(QStringLiteral("COM9")));
    QTest::mouseClick(f.main()->bSettings, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    // COM9 leads as a ports-folder name, and ttyACM1 follows ttyACM0's 65 as COM66.
    QCOMPARE(
        ComboItems(settings->cbComPort),
        QStringList({"COM9", "ttyUSB0 FT232R USB UART - COM33", "ttyACM1 Arduino SA - COM66"}));
    QCOMPARE(settings->cbComPort->currentText(), kept);
    // Compares number with number, so the row with the empty box needs no special case.
    QCOMPARE(GetComPortNumber(settings->cbComPort->currentText()), GetComPortNumber(kept));
}

QTEST_MAIN(TestPortList)
#include "tst_portlist.moc"
