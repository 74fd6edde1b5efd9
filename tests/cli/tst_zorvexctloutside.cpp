#include "CtlProcess.h"
#include "FileBytes.h"
#include "PseudoTerminal.h"
#include "TempConfig.h"

#include "host/IniDocument.h"
#include "tools/ControllerSim.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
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
    return RunCtl(
        {QStringLiteral("--network"), network, QStringLiteral("test-com"), QString::number(kCom)});
}

// Bytes as printf's octal escapes, so the shell can pass any of them.
QByteArray Octal(const QByteArray &bytes)
{
    QByteArray text;
    for (const char c : bytes)
        text += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    return text;
}

// A shell line with $CTL standing for zorvexctl.
CtlResult RunShell(const QByteArray &line)
{
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CTL"), QStringLiteral(ZORVEXCTL_PROGRAM));
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromUtf8(line)});
    CtlResult result;
    if (!shell.waitForFinished(60000)) {
        shell.kill();
        shell.waitForFinished();
        return result;
    }
    result.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    result.out = shell.readAllStandardOutput();
    result.err = shell.readAllStandardError();
    return result;
}

QString Value(const QByteArray &file, const QString &section, const QString &key)
{
    return IniDocument(file).value(section, key).value_or(QStringLiteral("<absent>"));
}

} // namespace

// zorvexctl against what comes from outside: settings files as other programs
// and Windows leave them (mixed line ends, code pages, lock files that are not
// files, folders owned by another user), ports folders, network names of any
// bytes, and output that nobody reads to the end.
class TestZorvexctlOutside : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineEnds_data();
    void lineEnds();
    void encodings_data();
    void encodings();
    void oddFilesBeside_data();
    void oddFilesBeside();
    void portsFolderEntriesOutOfRange();
    void networkNamesByteForByte_data();
    void networkNamesByteForByte();
    void controlCharactersEscaped();
    void outputClosedEarly_data();
    void outputClosedEarly();
};

void TestZorvexctlOutside::lineEnds_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("othersTail"); // the end of the file, which must stay
    QTest::addColumn<QString>("arvik60");       // Lab's option, as read before and after

    QTest::newRow("lone CR before another network's header")
        << QByteArray("[Lab]\nHostStr=127.0.0.1\nActive=Serial\n;note\r[Office]\nAutoscan=1\r"
                      "Arvik-60=1\n")
        << QByteArray("[Office]\nAutoscan=1\rArvik-60=1\n") << "<absent>";
    QTest::newRow("lone CR between two keys")
        << QByteArray(
               "[Lab]\nHostStr=127.0.0.1\nArvik-60=1\rProtocol=1\n\n[Office]\r\nComPort=4\r\n")
        << QByteArray("\n[Office]\r\nComPort=4\r\n") << "1";
    QTest::newRow("lone CR at the end of the file")
        << QByteArray("[Office]\r\nComPort=4\r\n[Lab]\nHostStr=127.0.0.1\nComPort=5\r")
        << QByteArray() << "<absent>";
}

void TestZorvexctlOutside::lineEnds()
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

void TestZorvexctlOutside::encodings_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("network");
    QTest::addColumn<QByteArray>("header"); // the new section's header line, as bytes

    const QByteArray windows("[Caf\xE9]\r\nHostStr=127.0.0.1\r\nComPort=3\r\n");
    QTest::newRow("Windows-1252 file, name that fits")
        << windows << QStringLiteral("Thé") << QByteArray("\r\n[Th\xE9]\r\n");
    QTest::newRow("Windows-1252 file, name that does not fit")
        << windows << QStringLiteral("東京")
        << QByteArray("\r\0\n\0[\0\x71\x67\xAC\x4E]\0\r\0\n\0", 16);
    QTest::newRow("UTF-8 file made here")
        << QByteArray("[Caf\xC3\xA9]\nHostStr=127.0.0.1\nComPort=3\n") << QStringLiteral("Thé")
        << QByteArray("\n[Th\xC3\xA9]\n");
}

void TestZorvexctlOutside::encodings()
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

void TestZorvexctlOutside::oddFilesBeside_data()
{
    QTest::addColumn<QString>("suffix"); // of the odd file beside Zorva.ini
    QTest::addColumn<QString>("kind");   // "pipe", "folder", or a stale regular file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("saved");

    // The operation runs without the cross-process lock, and says so.
    QTest::newRow("named pipe as the operation lock") << ".busy"
                                                      << "pipe" << 0 << true;
    // The save cannot be made safely: refused with the usual error.
    QTest::newRow("named pipe as the save lock") << ".lock"
                                                 << "pipe" << 4 << false;
    QTest::newRow("folder as the save lock") << ".lock"
                                             << "folder" << 4 << false;
    QTest::newRow("named pipe where a save is written") << ".saving"
                                                        << "pipe" << 0 << true;
    QTest::newRow("half-written save of a killed program") << ".saving"
                                                           << "stale" << 0 << true;
}

void TestZorvexctlOutside::oddFilesBeside()
{
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QFETCH(bool, saved);
    World world;
    QVERIFY(world.start());
    const QByteArray before("[Lab]\nHostStr=127.0.0.1\nComPort=5\n");
    QVERIFY(WriteAll(world.ini(), before));
    const QString odd = world.ini() + suffix;
    if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0644), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(odd));
    else
        QVERIFY(WriteAll(odd, "[Lab]\nComPo"));

    CtlProcess ctl({"--network", "Lab", "test-com", QString::number(kCom)});
    const CtlResult result = ctl.finish(30000); // a program blocked in open() never ends
    QVERIFY2(!ctl.running(), "zorvexctl hangs");
    QCOMPARE(result.exitCode, exitCode);
    if (kind != "stale" && suffix != ".saving")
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

// Only COM1 to COM99, spelt so, stand for a port, and only when they lead to
// a serial port: anything else in the ports folder is left out and said so
// once, never listed or probed as port 0.
void TestZorvexctlOutside::portsFolderEntriesOutOfRange()
{
    World world;
    const QDir ports(world.dir() + QStringLiteral("/ports"));
    QVERIFY(ports.mkpath(QStringLiteral(".")));
    const PseudoTerminal terminal;
    for (const char *name : {"COM5", "com14", "COM100", "COM0"})
        QVERIFY(terminal.linkAs(ports.filePath(QLatin1String(name))));
    // Named right, but no serial port behind it.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), ports.filePath(QStringLiteral("COM6"))));
    QVERIFY(WriteAll(ports.filePath(QStringLiteral("COM8")), "not a port"));
    QVERIFY(::mkfifo(QFile::encodeName(ports.filePath(QStringLiteral("COM9"))).constData(), 0644) ==
            0);

    const CtlResult result = RunCtl({"--network", "Lab", "--json", "ports"});
    QCOMPARE(result.exitCode, 0);
    QStringList names;
    for (const QJsonValue port : result.json().value("ports").toArray()) {
        names << port.toObject().value("name").toString();
        QVERIFY(port.toObject().value("number").toInt() > 0);
    }
    QVERIFY2(names.contains("COM5"), qPrintable(names.join(',')));
    for (const char *left : {"com14", "COM100", "COM0", "COM6", "COM8", "COM9"}) {
        QVERIFY2(!names.contains(QLatin1String(left)), left);
        QCOMPARE(result.err.count(QByteArray("/ports/" + QByteArray(left) + "\"")), 1);
    }
}

void TestZorvexctlOutside::networkNamesByteForByte_data()
{
    QTest::addColumn<QByteArray>("argument"); // --network's bytes, as the shell hands them
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("com");
    QTest::addColumn<QString>("shown"); // the name, as the window shows it

    const QByteArray twoBytes("[Escaped Wi-Fi name (bytes hex) FE]\nComPort=11\n"
                              "[Escaped Wi-Fi name (bytes hex) FF]\nComPort=12\n");
    QTest::newRow("byte FF") << QByteArray("\xFF") << twoBytes << 12 << "\u00FF";
    QTest::newRow("byte FE") << QByteArray("\xFE") << twoBytes << 11 << "\u00FE";
    QTest::newRow("leading byte-order mark kept") << QByteArray("\xEF\xBB\xBF"
                                                                "a")
                                                  << QByteArray("[a]\nComPort=21\n[\xEF\xBB\xBF"
                                                                "a]\nComPort=22\n")
                                                  << 22 << "\uFEFFa";
    QTest::newRow("Latin-1 name reaches its escaped section")
        << QByteArray("Caf\xE9")
        << QByteArray("[Caf\xC3\xA9]\nComPort=31\n"
                      "[Escaped Wi-Fi name (bytes hex) 436166E9]\nComPort=32\n")
        << 32 << "Café";
}

// A --network name names the section the window writes for an SSID of the
// same bytes, so every record the window writes can be reached from here.
void TestZorvexctlOutside::networkNamesByteForByte()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, file);
    QFETCH(int, com);
    QFETCH(QString, shown);
    World world;
    QVERIFY(QDir().mkpath(world.dir()));
    QVERIFY(WriteAll(world.ini(), file));

    // Through the shell, as QProcess would pass every argument as UTF-8.
    const CtlResult result = RunShell(QByteArray("exec \"$CTL\" --json --network \"$(printf '") +
                                      Octal(argument) + "')\" status");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.json().value("com").toInt(), com);
    QCOMPARE(result.json().value("network").toString(), shown);
}

void TestZorvexctlOutside::controlCharactersEscaped()
{
    World world;
    QVERIFY(world.start());
    // An access point's name that would retitle and clear the terminal.
    const QString hostile = QStringLiteral("\x1B]2;owned\x07\x1B[2J\x9B"
                                           "1m");
    for (const QStringList &command : {QStringList{"status"}, QStringList{"test-com", "97"}}) {
        const CtlResult result = RunCtl(QStringList{"--network", hostile} + command);
        QCOMPARE(result.exitCode, 0);
        for (const QByteArray &out : {result.out, result.err}) {
            for (const char c : out)
                QVERIFY2(uchar(c) >= 0x20 || c == '\n' || c == '\t', out.toHex(' ').constData());
        }
        if (command.first() == "status")
            QVERIFY2(result.out.contains("\\x1B]2;owned\\x07\\x1B[2J\\x9B1m"),
                     result.out.constData());
    }
    // JSON keeps escaping it its own way, and names the same network.
    const CtlResult json = RunCtl({"--network", hostile, "--json", "status"});
    QCOMPARE(json.json().value("network").toString(), hostile);
    QCOMPARE(json.json().value("com").toInt(), kCom);
}

void TestZorvexctlOutside::outputClosedEarly_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("plain") << QStringList{"test-com", "97"};
    QTest::newRow("json") << QStringList{"--json", "test-com", "97"};
}

// Standard output is a pipe nobody reads any more (a pipe into head -1 or
// grep -q): the command still finishes, saves, and ends with its own status.
void TestZorvexctlOutside::outputClosedEarly()
{
    QFETCH(QStringList, args);
    World world;
    QVERIFY(world.start());
    QVERIFY(WriteAll(world.ini(), "[Lab]\nHostStr=127.0.0.1\nComPort=5\n"));

    // Its standard output: a pipe whose reading end is already closed, so
    // every line written meets a broken pipe.
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    QProcess ctl;
    ctl.setProgram(QStringLiteral(ZORVEXCTL_PROGRAM));
    ctl.setArguments(QStringList{"--network", "Lab"} + args);
    const int writeEnd = pipeEnds[1];
    ctl.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    ctl.start();
    // The event loop runs meanwhile, so the simulator here can answer.
    QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 60000);
    ::close(writeEnd);
    QCOMPARE(ctl.exitStatus(), QProcess::NormalExit); // not killed by SIGPIPE
    CtlResult result;
    result.exitCode = ctl.exitCode();
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(Value(ReadAll(world.ini()), "Lab", "ComPort"), QStringLiteral("97"));
    QCOMPARE(Value(ReadAll(world.ini()), "Lab", "Active"), QStringLiteral("Serial"));
}

QTEST_GUILESS_MAIN(TestZorvexctlOutside)
#include "tst_zorvexctloutside.moc"
