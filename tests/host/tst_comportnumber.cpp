/*
 * Checks the path from a port's text to its device: GetComPortNumber turns a list entry into a
 * number, SerialDeviceForPort turns the number into a device path, and PortListLinux builds the
 * entries that must lead back to the same number. The last tests cover which folder
 * SettingsDirectory picks. The port tests share one piece of state, the variable
 * ZORVEX_PORTS_FOLDER_ONLY, which MachinePorts changes for one scope. Links to a pseudo terminal
 * in a temporary ports folder take the place of real hardware.
 */
#include "PseudoTerminal.h"

#include "host/ComPortNumber.h"
#include "host/PortListLinux.h"
#include "host/SerialDevice.h"
#include "host/SettingsLocation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Shows or hides the machine's own ports (ZORVEX_PORTS_FOLDER_ONLY) for a while.
class MachinePorts
{
public:
    // The old value is read in the initializer list, before the body overwrites the variable; read
    // any later, it would be the new value.
    explicit MachinePorts(bool shown) : m_before(qgetenv("ZORVEX_PORTS_FOLDER_ONLY"))
    {
        qputenv("ZORVEX_PORTS_FOLDER_ONLY", shown ? "0" : "1");
    }
    // Runs on early returns too: a failed QCOMPARE leaves the test function at once, and the next
    // test must not inherit the changed variable.
    ~MachinePorts() { qputenv("ZORVEX_PORTS_FOLDER_ONLY", m_before); }

private:
    QByteArray m_before;
};

} // namespace

// Qt Test calls each slot ending in _data first and then runs the slot of the same name once per
// row, fetching the columns by name.
class TestPortNumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void comPortNumber_data();
    void comPortNumber();
    void deviceForPort_data();
    void deviceForPort();
    void mappedPortWins();
    void listOrder();
    void deviceDetails_data();
    void deviceDetails();
    void listAsksEachTime();
    void settingsDirectory();
    void settingsDirectoryFallsBack();
};

// The number sits in the last two characters. Where those two do not parse, the last one alone is
// tried, and text that gives neither is 0.
void TestPortNumbers::comPortNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("COM12") << "COM12" << 12;
    // "M3" does not parse, so "3" alone gives the number.
    QTest::newRow("COM3: M3 is no number") << "COM3" << 3;
    QTest::newRow("Com 1: blank then digit") << "Com 1" << 1;
    QTest::newRow("Not selected") << "Not selected" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("COM") << "COM" << 0;
    // A third digit is cut off rather than refused: the last two characters are "23".
    QTest::newRow("COM123: last two only") << "COM123" << 23;
    QTest::newRow("trailing blank") << "COM3 " << 0;
    // The sign is read as part of the number, so a result can be negative; deviceForPort has a row
    // showing that such a port has no device.
    QTest::newRow("minus sign") << "COM-5" << -5;
    QTest::newRow("plus sign") << "COM+5" << 5;
    QTest::newRow("single digit") << "7" << 7;
    QTest::newRow("list entry") << "ttyUSB0 - COM33" << 33;
    QTest::newRow("hex digit after $, as the integer parser reads it") << "COM$A" << 10;
    QTest::newRow("tab then digit") << "COM\t4" << 4;
    // U+0663 is a digit in Unicode, yet only ASCII digits count here.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("COM\u0663") << 0;
}

void TestPortNumbers::comPortNumber()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(GetComPortNumber(text), expected);
}

// The table has three blocks of 32 numbers: COM1 to COM32 are ttyS0 to ttyS31, COM33 to COM64 are
// ttyUSB, COM65 to COM96 are ttyACM. The rows hold both ends of each block, where a slip by one
// would show.
void TestPortNumbers::deviceForPort_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::newRow("0 is none") << 0 << "";
    QTest::newRow("negative is none") << -3 << "";
    QTest::newRow("COM1") << 1 << "/dev/ttyS0";
    QTest::newRow("COM32") << 32 << "/dev/ttyS31";
    QTest::newRow("COM33") << 33 << "/dev/ttyUSB0";
    QTest::newRow("COM64") << 64 << "/dev/ttyUSB31";
    QTest::newRow("COM65") << 65 << "/dev/ttyACM0";
    QTest::newRow("COM96") << 96 << "/dev/ttyACM31";
    QTest::newRow("COM97 beyond the table") << 97 << "";
}

namespace {
// Creates the folder if needed and returns its path. The QTemporaryDir deletes its tree when
// destroyed, so it must outlive each use of the path.
QString PortsFolderIn(const QTemporaryDir &settings)
{
    QDir(settings.path()).mkpath(QStringLiteral("ports"));
    return settings.filePath(QStringLiteral("ports"));
}
} // namespace

void TestPortNumbers::deviceForPort()
{
    QFETCH(int, port);
    QFETCH(QString, device);
    // Without this the table is not consulted and the rows with a device would come back empty, as
    // mappedPortWins shows for port 6.
    const MachinePorts shown(true); // only names: nothing is opened
    QCOMPARE(SerialDeviceForPort(port, QStringLiteral("/nonexistent/ports")), device);
}

void TestPortNumbers::mappedPortWins()
{
    QTemporaryDir settings; // the ports folder sits in a settings folder, as it does in use
    const QDir dir(PortsFolderIn(settings));
    const PseudoTerminal terminal;
    QVERIFY(terminal.linkAs(dir.filePath(QStringLiteral("COM5"))));
    // The answer is the link's own path in the folder, not the terminal it points to and not
    // /dev/ttyS4 from the table.
    QCOMPARE(SerialDeviceForPort(5, dir.absolutePath()), dir.filePath(QStringLiteral("COM5")));
    {
        // The inner block ends this override before the next one starts, so the two restore the
        // variable in reverse order.
        const MachinePorts shown(true);
        QCOMPARE(SerialDeviceForPort(6, dir.absolutePath()), QStringLiteral("/dev/ttyS5"));
    }
    // As the tests run: the ports folder alone.
    const MachinePorts hidden(false);
    QCOMPARE(SerialDeviceForPort(6, dir.absolutePath()), QString());
    QCOMPARE(SerialDeviceForPort(5, dir.absolutePath()), dir.filePath(QStringLiteral("COM5")));
    // An entry that is no serial port gives no port, not the table's device.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("COM7"))));
    QCOMPARE(SerialDeviceForPort(7, dir.absolutePath()), QString());
}

void TestPortNumbers::listOrder()
{
    QTemporaryDir settings; // the ports folder sits in a settings folder, as it does in use
    const QDir dir(PortsFolderIn(settings));
    const PseudoTerminal terminal;
    for (const char *name :
         {"COM12", "COM3", "COM05", "COMX", "COM7.bak", "com14", "COM100", "COM0", "COM99"})
        QVERIFY(terminal.linkAs(dir.filePath(QLatin1String(name))));
    // No serial port behind these: a link to nothing, a file.
    QVERIFY(QFile::link(QStringLiteral("/nonexistent"), dir.filePath(QStringLiteral("COM40"))));
    // The temporary QFile creates an empty file and closes it again at the end of the statement.
    QVERIFY(QFile(dir.filePath(QStringLiteral("COM41"))).open(QIODevice::WriteOnly));
    PortListLinux list(dir.absolutePath());
    // Sorted by number, since as text COM12 would come before COM3. Leading zeros, lower case,
    // suffixes, COM0 and three digits are dropped; COM99 stays, although the device table ends at
    // 96.
    QCOMPARE(list.mappedPorts(), QStringList({"COM3", "COM12", "COM99"}));
    // The order follows the COM number, not the input. ttyAMA0 belongs to none of the three blocks
    // and ttyUSB01 has a leading zero, so both are left out.
    QCOMPARE(PortListLinux::systemPorts({{"ttyACM0", {}, {}},
                                         {"ttyUSB1", {}, {}},
                                         {"ttyS0", {}, {}},
                                         {"ttyAMA0", {}, {}},
                                         {"ttyUSB01", {}, {}}}),
             QStringList({"ttyS0 - COM1", "ttyUSB1 - COM34", "ttyACM0 - COM65"}));
    // What else is listed can depend on the machine, so only the rule that each entry yields a
    // number is checked.
    for (const QString &entry : list.serialPorts())
        QVERIFY2(GetComPortNumber(entry) > 0, qPrintable(entry));
}

void TestPortNumbers::deviceDetails_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("number");
    QTest::newRow("description") << "ttyUSB0"
                                 << "CP2102 USB to UART Bridge Controller"
                                 << "Silicon Labs"
                                 << "ttyUSB0 CP2102 USB to UART Bridge Controller - COM33" << 33;
    // With no description the manufacturer fills its place; with both, as in the row before, only
    // the description is shown.
    QTest::newRow("manufacturer only") << "ttyACM2"
                                       << ""
                                       << "Arduino (www.arduino.cc)"
                                       << "ttyACM2 Arduino (www.arduino.cc) - COM67" << 67;
    QTest::newRow("nothing to add") << "ttyS3"
                                    << ""
                                    << ""
                                    << "ttyS3 - COM4" << 4;
    // A description of blanks counts as empty. The number is 33 + 5 = 38.
    QTest::newRow("blank description, manufacturer") << "ttyUSB5"
                                                     << "  "
                                                     << "FTDI"
                                                     << "ttyUSB5 FTDI - COM38" << 38;
    // Each run of white space becomes one blank and the ends are trimmed, which keeps the entry on
    // one line.
    QTest::newRow("line breaks and runs of blanks") << "ttyUSB1"
                                                    << " USB\n  Serial\t"
                                                    << ""
                                                    << "ttyUSB1 USB Serial - COM34" << 34;
    // A description ending in digits still leaves the number at the end.
    QTest::newRow("description ending in digits") << "ttyUSB31"
                                                  << "FT232R USB UART 2"
                                                  << ""
                                                  << "ttyUSB31 FT232R USB UART 2 - COM64" << 64;
}

void TestPortNumbers::deviceDetails()
{
    QFETCH(QString, device);
    QFETCH(QString, description);
    QFETCH(QString, manufacturer);
    QFETCH(QString, entry);
    QFETCH(int, number);
    const QStringList entries = PortListLinux::systemPorts({{device, description, manufacturer}});
    QCOMPARE(entries, QStringList{entry});
    // Closes the circle: the entry shown to the user must give back the number it was built from.
    QCOMPARE(GetComPortNumber(entries.first()), number);
}

void TestPortNumbers::listAsksEachTime()
{
    // The ports folder and the system's devices are read again on every call,
    // so a device plugged in later shows up; folder entries keep the user's names.
    QTemporaryDir settings; // the ports folder sits in a settings folder, as it does in use
    const QDir dir(PortsFolderIn(settings));
    QList<SystemPortInfo> present;
    // The lambda holds a reference to present, so later changes to it reach the list without
    // building a new one.
    PortListLinux list(dir.absolutePath(), [&present] { return present; });
    QCOMPARE(list.serialPorts(), QStringList());
    present.append({"ttyUSB2", "USB Serial", "QinHeng"});
    const PseudoTerminal terminal;
    QVERIFY(terminal.linkAs(dir.filePath(QStringLiteral("COM5"))));
    // Folder entries come first under their bare names, then the system's devices; ttyUSB2 is 33 +
    // 2 = 35.
    QCOMPARE(list.serialPorts(), QStringList({"COM5", "ttyUSB2 USB Serial - COM35"}));
    present.clear();
    QCOMPARE(list.serialPorts(), QStringList({"COM5"}));
}

void TestPortNumbers::settingsDirectory()
{
    QTemporaryDir base;
    QVERIFY(QDir(base.path()).mkpath(QStringLiteral("Tarvelle/Zorvex")));
    QCOMPARE(SettingsDirectory(base.path()), base.path() + QStringLiteral("/Tarvelle/Zorvex"));
    // A slash at the end of the base must not be doubled in the result.
    QCOMPARE(SettingsDirectory(base.path() + QLatin1Char('/')),
             base.path() + QStringLiteral("/Tarvelle/Zorvex"));
    QTemporaryDir fresh;
    // Nothing exists below this base yet: both folder levels are created by the call.
    QCOMPARE(SettingsDirectory(fresh.path()), fresh.path() + QStringLiteral("/Tarvelle/Zorvex"));
    QVERIFY(QFileInfo(fresh.path() + QStringLiteral("/Tarvelle/Zorvex")).isDir());
}

void TestPortNumbers::settingsDirectoryFallsBack()
{
    QTemporaryDir base;
    // A plain file where each folder should go stands in for a folder that
    // cannot be created (root ignores permission bits).
    QFile blockFull(base.filePath(QStringLiteral("Tarvelle")));
    QVERIFY(blockFull.open(QIODevice::WriteOnly));
    QCOMPARE(SettingsDirectory(base.path()), base.path() + QStringLiteral("/Zorvex"));
    QFile blockShort(base.filePath(QStringLiteral("Zorvex")));
    // The call above has just created this folder as its fallback; it has to go before a plain
    // file can take its name.
    QVERIFY(QDir(base.filePath(QStringLiteral("Zorvex"))).removeRecursively());
    QVERIFY(blockShort.open(QIODevice::WriteOnly));
    // With both names blocked, the base folder itself is the last resort.
    QCOMPARE(SettingsDirectory(base.path()), base.path());
}

QTEST_GUILESS_MAIN(TestPortNumbers)
#include "tst_comportnumber.moc"
