#include "CtlProcess.h"
#include "FileBytes.h"
#include "TempConfig.h"

#include "host/IniDocument.h"
#include "tools/ControllerSim.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCom = 97; // the simulator's port, beyond every real device

// zorvexctl's settings folder under a temporary configuration folder, with a
// controller answering on ports/COM97.
struct World
{
    TempConfig config;
    ControllerSim sim;

    QString dir() const { return config.path() + QStringLiteral("/Tarvelle/Zorvex"); }
    QString ini() const { return dir() + QStringLiteral("/Zorva.ini"); }

    bool start()
    {
        return QDir().mkpath(dir() + QStringLiteral("/ports")) &&
               sim.startSerial(dir() + QStringLiteral("/ports"), kCom);
    }
};

// Test COMx on the simulator, which saves the network's record.
CtlResult TestCom(const QString &network)
{
    return RunCtl({QStringLiteral("--network"), network, QStringLiteral("test-com"),
                   QString::number(kCom)});
}

QString Value(const QByteArray &file, const QString &section, const QString &key)
{
    return IniDocument(file).value(section, key).value_or(QStringLiteral("<absent>"));
}

} // namespace

// zorvexctl saving into settings files as other programs and Windows leave
// them: mixed line ends, code pages, lock files that are not files, folders
// owned by another user.
class TestZorvexctlFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineEnds_data();
    void lineEnds();
    void encodings_data();
    void encodings();
    void oddFilesBeside_data();
    void oddFilesBeside();
    void rootSavesForTheFolderOwner();
    void portsFolderEntriesOutOfRange();
};

void TestZorvexctlFiles::lineEnds_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("othersTail"); // the end of the file, which must stay
    QTest::addColumn<QString>("arvik60");       // Lab's option, as read before and after

    QTest::newRow("lone CR before another network's header")
        << QByteArray("[Lab]\nHostStr=127.0.0.1\nActive=Serial\n;note\r[Office]\nAutoscan=1\r"
                      "Arvik-60=1\n")
        << QByteArray("[Office]\nAutoscan=1\rArvik-60=1\n") << "<absent>";
    QTest::newRow("lone CR between two keys")
        << QByteArray("[Lab]\nHostStr=127.0.0.1\nArvik-60=1\rProtocol=1\n\n[Office]\r\nComPort=4\r\n")
        << QByteArray("\n[Office]\r\nComPort=4\r\n") << "1";
    QTest::newRow("lone CR at the end of the file")
        << QByteArray("[Office]\r\nComPort=4\r\n[Lab]\nHostStr=127.0.0.1\nComPort=5\r")
        << QByteArray() << "<absent>";
}

void TestZorvexctlFiles::lineEnds()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, othersTail);
    QFETCH(QString, arvik60);
    World world;
    QVERIFY(world.start());
    QVERIFY(WriteAll(world.ini(), before));

    const CtlResult result = TestCom(QStringLiteral("Lab"));
    QCOMPARE(result.exitCode, 0);
    const QByteArray after = ReadAll(world.ini());
    QVERIFY2(after.endsWith(othersTail), after.constData());
    QCOMPARE(Value(after, "Lab", "ComPort"), QStringLiteral("97"));
    QCOMPARE(Value(after, "Lab", "HostStr"), QStringLiteral("127.0.0.1"));
    QCOMPARE(Value(after, "Lab", "Active"), QStringLiteral("Serial"));
    // The option read from the file is the option saved back.
    QCOMPARE(Value(before, "Lab", "Arvik-60"), arvik60);
    QCOMPARE(Value(after, "Lab", "Arvik-60"), arvik60 == "1" ? "1" : "0");
    for (const char *key : {"ComPort", "Autoscan", "Arvik-60", "Active"})
        QCOMPARE(Value(after, "Office", key), Value(before, "Office", key));
}

void TestZorvexctlFiles::encodings_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("network");
    QTest::addColumn<QByteArray>("header"); // the new section's header line, as bytes

    const QByteArray windows("[Caf\xE9]\r\nHostStr=127.0.0.1\r\nComPort=3\r\n");
    QTest::newRow("Windows-1252 file, name that fits")
        << windows << QStringLiteral("Thé") << QByteArray("\r\n[Th\xE9]\r\n");
    QTest::newRow("Windows-1252 file, name that does not fit")
        << windows << QStringLiteral("東京") << QByteArray("\r\0\n\0[\0\x71\x67\xAC\x4E]\0\r\0\n\0", 16);
    QTest::newRow("UTF-8 file made here")
        << QByteArray("[Caf\xC3\xA9]\nHostStr=127.0.0.1\nComPort=3\n") << QStringLiteral("Thé")
        << QByteArray("\n[Th\xC3\xA9]\n");
}

void TestZorvexctlFiles::encodings()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, network);
    QFETCH(QByteArray, header);
    World world;
    QVERIFY(world.start());
    QVERIFY(WriteAll(world.ini(), before));

    QCOMPARE(TestCom(network).exitCode, 0);
    const QByteArray after = ReadAll(world.ini());
    QVERIFY2(after.contains(header), after.toHex(' ').constData());
    QCOMPARE(Value(after, network, "ComPort"), QStringLiteral("97"));
    QCOMPARE(Value(after, QStringLiteral("Café"), "ComPort"), QStringLiteral("3"));
    // What was saved is what zorvexctl reads back.
    const CtlResult status = RunCtl({"--network", network, "--json", "status"});
    QCOMPARE(status.exitCode, 0);
    QCOMPARE(status.json().value("com").toInt(), kCom);
}

void TestZorvexctlFiles::oddFilesBeside_data()
{
    QTest::addColumn<QString>("suffix"); // of the odd file beside Zorva.ini
    QTest::addColumn<bool>("fifo");      // a named pipe, else a stale regular file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("saved");

    // The operation runs without the cross-process lock, and says so.
    QTest::newRow("named pipe as the operation lock") << ".busy" << true << 0 << true;
    // The save cannot be made safely: refused with the usual error.
    QTest::newRow("named pipe as the save lock") << ".lock" << true << 4 << false;
    QTest::newRow("named pipe where a save is written") << ".saving" << true << 0 << true;
    QTest::newRow("half-written save of a killed program") << ".saving" << false << 0 << true;
}

void TestZorvexctlFiles::oddFilesBeside()
{
    QFETCH(QString, suffix);
    QFETCH(bool, fifo);
    QFETCH(int, exitCode);
    QFETCH(bool, saved);
    World world;
    QVERIFY(world.start());
    const QByteArray before("[Lab]\nHostStr=127.0.0.1\nComPort=5\n");
    QVERIFY(WriteAll(world.ini(), before));
    const QString odd = world.ini() + suffix;
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0644), 0);
    else
        QVERIFY(WriteAll(odd, "[Lab]\nComPo"));

    CtlProcess ctl({"--network", "Lab", "test-com", QString::number(kCom)});
    const CtlResult result = ctl.finish(30000); // a program blocked in open() never ends
    QVERIFY2(!ctl.running(), "zorvexctl hangs");
    QCOMPARE(result.exitCode, exitCode);
    if (fifo && suffix != ".saving")
        QVERIFY2(result.err.contains("not a regular file"), result.err.constData());
    const QByteArray after = ReadAll(world.ini());
    QCOMPARE(Value(after, "Lab", "ComPort"), saved ? QStringLiteral("97") : QStringLiteral("5"));
    if (suffix == ".saving")
        QVERIFY(!QFileInfo::exists(odd) && !QFileInfo(odd).isSymLink());
    // Nothing else is left beside the file.
    const QStringList left = QDir(world.dir()).entryList(QDir::Files | QDir::System);
    for (const QString &name : left)
        QVERIFY2(name == "Zorva.ini" || name == "Zorva.ini.busy" || name == "Zorva.ini" + suffix,
                 qPrintable(name));
}

// Run under sudo in a user's folder, zorvexctl makes folders and files that
// the user can still change afterwards.
void TestZorvexctlFiles::rootSavesForTheFolderOwner()
{
    if (::geteuid() != 0)
        QSKIP("only root can give files away");
    constexpr uid_t kUser = 65534; // nobody
    constexpr gid_t kGroup = 65534;
    World world;
    const QByteArray base = QFile::encodeName(world.config.path());
    QCOMPARE(::chown(base.constData(), kUser, kGroup), 0);

    // The folders, made at start.
    QCOMPARE(RunCtl({"--network", "Lab", "status"}).exitCode, 0);
    // The file and its lock, made by the first save.
    QVERIFY(world.start());
    QCOMPARE(TestCom(QStringLiteral("Lab")).exitCode, 0);
    QCOMPARE(Value(ReadAll(world.ini()), "Lab", "ComPort"), QStringLiteral("97"));

    for (const QString &made : QStringList{world.config.path() + "/Tarvelle", world.dir(), world.ini(),
                                world.ini() + ".busy"}) {
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(made).constData(), &status), 0);
        QVERIFY2(status.st_uid == kUser && status.st_gid == kGroup, qPrintable(made));
    }
}

// Only COM1 to COM99, spelt so, stand for a port: anything else in the ports
// folder is left out and said so once, never listed or probed as port 0.
void TestZorvexctlFiles::portsFolderEntriesOutOfRange()
{
    World world;
    const QDir ports(world.dir() + QStringLiteral("/ports"));
    QVERIFY(ports.mkpath(QStringLiteral(".")));
    for (const char *name : {"COM5", "com14", "COM100", "COM0"})
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), ports.filePath(QLatin1String(name))));

    const CtlResult result = RunCtl({"--network", "Lab", "--json", "ports"});
    QCOMPARE(result.exitCode, 0);
    QStringList names;
    for (const QJsonValue port : result.json().value("ports").toArray()) {
        names << port.toObject().value("name").toString();
        QVERIFY(port.toObject().value("number").toInt() > 0);
    }
    QVERIFY2(names.contains("COM5"), qPrintable(names.join(',')));
    for (const char *left : {"com14", "COM100", "COM0"}) {
        QVERIFY2(!names.contains(QLatin1String(left)), left);
        QCOMPARE(result.err.count(QByteArray("/ports/" + QByteArray(left) + "\"")), 1);
    }
}

QTEST_GUILESS_MAIN(TestZorvexctlFiles)
#include "tst_zorvexctlfiles.moc"
