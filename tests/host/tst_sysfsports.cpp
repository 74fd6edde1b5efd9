#include "host/PortListLinux.h"
#include "host/SysfsSerialPorts.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The port list read from a recorded system tree (tests/host/portsroot): the
// tty class folder of sysfs, udev's device records and the device folder.
class TestSysfsPorts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listShown_data();
    void listShown();
    void missingRoot();
};

namespace {

const QString kRecorded = QStringLiteral(ZORVEX_PORTS_ROOT);

// A copy of the recorded tree, links kept, without the parts named.
QString CopyWithout(const QTemporaryDir &scratch, const QStringList &removed)
{
    const QString copy = scratch.filePath(QStringLiteral("root"));
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), kRecorded, copy}) != 0)
        return {};
    for (const QString &part : removed)
        QDir(QDir(copy).filePath(part)).removeRecursively();
    return copy;
}

} // namespace

void TestSysfsPorts::listShown_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("expected");
    // ttyS1 has no UART behind the legacy driver, ttyS3 no device file, and
    // ttyS31, ttyUSB40 and tty0 no device at all.
    QTest::newRow("recorded system")
        << QStringList()
        << QStringList({"ttyS0 Serial Port Fake - COM1", "ttyS2 - COM3",
                        "ttyUSB0 CP2102 USB to UART Bridge Controller - COM33", "ttyUSB1 - COM34",
                        "ttyACM0 0043 - COM65"});
    QTest::newRow("no udev records: no names")
        << QStringList({"run"})
        << QStringList({"ttyS0 - COM1", "ttyS2 - COM3", "ttyUSB0 - COM33", "ttyUSB1 - COM34",
                        "ttyACM0 - COM65"});
    QTest::newRow("no device files: only the legacy driver's ports need one")
        << QStringList({"dev"})
        << QStringList({"ttyS0 Serial Port Fake - COM1",
                        "ttyUSB0 CP2102 USB to UART Bridge Controller - COM33", "ttyUSB1 - COM34",
                        "ttyACM0 0043 - COM65"});
}

void TestSysfsPorts::listShown()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, expected);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString root = CopyWithout(scratch, removed);
    QVERIFY(!root.isEmpty());
    QCOMPARE(PortListLinux::systemPorts(SysfsSerialPorts(root)), expected);
    // The manufacturer stands in where udev has no model name.
    const QList<SystemPortInfo> present = SysfsSerialPorts(root);
    const auto acm = std::find_if(present.begin(), present.end(), [](const SystemPortInfo &info) {
        return info.portName == QLatin1String("ttyACM0");
    });
    QVERIFY(acm != present.end());
    QCOMPARE(acm->manufacturer,
             removed.contains("run") ? QString() : QStringLiteral("Arduino  www.arduino.cc "));
}

void TestSysfsPorts::missingRoot()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QVERIFY(SysfsSerialPorts(scratch.filePath(QStringLiteral("nothing"))).isEmpty());
}

QTEST_GUILESS_MAIN(TestSysfsPorts)
#include "tst_sysfsports.moc"
