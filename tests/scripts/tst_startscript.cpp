
#include "host/NetworkNameLinux.h"
#include "tools/NetworkManagerMock.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

// scripts/launch.sh, the part of scripts/start.sh that runs after the build:
// with a connected Wi-Fi network the utility on the user's settings, otherwise
// the demonstration, which ends everything it started when the utility closes.
class TestStartScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void connectedWifiStartsTheUtility();
    void demonstration_data();
    void demonstration();
    void noDisplayGoesToAVirtualOne();
    void otherArgumentsAreRefused();
    void demonstrationFromATerminal();

private:
    NetworkManagerMock m_mock;
};

// How a demonstration row ends: the utility is closed, the script is asked to
// end, or the script is killed outright, so that its trap never runs.
enum class Ending
{
    UtilityCloses,
    ScriptEnded,
    ScriptKilled,
};
Q_DECLARE_METATYPE(Ending)

namespace {

constexpr quint16 kUsualPort = 54372; // the demonstration's port when it is free
constexpr int kStartMs = 60000;       // python and the sanitizers take their time on a busy machine
const QByteArray kHomeNet = "Home Net";

QString processFile(qint64 pid, const QString &name)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(name);
}

QByteArray readProc(qint64 pid, const QString &name)
{
    QFile file(processFile(pid, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString command(qint64 pid)
{
    return QString::fromLocal8Bit(readProc(pid, QStringLiteral("comm"))).trimmed();
}

QMap<QString, QString> environment(qint64 pid)
{
    QMap<QString, QString> result;
    // A process caught in the middle of exec already has its new name but not yet
    // its environment: read again until it has one.
    QByteArray bytes = readProc(pid, QStringLiteral("environ"));
    for (QDeadlineTimer deadline(5000); bytes.isEmpty() && !deadline.hasExpired();) {
        QThread::msleep(20);
        bytes = readProc(pid, QStringLiteral("environ"));
    }
    const QList<QByteArray> entries = bytes.split('\0');
    for (const QByteArray &entry : entries) {
        const int eq = entry.indexOf('=');
        if (eq > 0)
            result.insert(QString::fromLocal8Bit(entry.left(eq)),
                          QString::fromLocal8Bit(entry.mid(eq + 1)));
    }
    return result;
}

QSet<qint64> childProcesses(qint64 pid)
{
    QSet<qint64> result;
    const QDir tasks(processFile(pid, QStringLiteral("task")));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &tid : ids) {
        QFile file(tasks.filePath(tid + QStringLiteral("/children")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> pids = file.readAll().simplified().split(' ');
        for (const QByteArray &child : pids)
            if (!child.isEmpty())
                result.insert(child.toLongLong());
    }
    return result;
}

QSet<qint64> descendants(qint64 pid)
{
    QSet<qint64> result;
    const QSet<qint64> direct = childProcesses(pid);
    for (qint64 child : direct)
        result += descendants(child) + QSet<qint64>{child};
    return result;
}

// Ended: reaped by us (orphans come to this process, a subreaper), or no longer
// a live process of anyone else.
bool ended(qint64 pid)
{
    int status = 0;
    const pid_t reaped = ::waitpid(pid_t(pid), &status, WNOHANG);
    if (reaped == pid_t(pid))
        return true;
    if (reaped == 0)
        return false; // our child, still running
    const QByteArray stat = readProc(pid, QStringLiteral("stat"));
    if (stat.isEmpty())
        return true;
    const int close = stat.lastIndexOf(')');
    return close > 0 && stat.mid(close + 2, 1) == "Z";
}

// Runs scripts/launch.sh as start.sh would after its build.
class Launch
{
public:
    Launch(const QStringList &arguments, const QMap<QString, QString> &extraEnv)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZORVEX_BUILD_DIR"), QStringLiteral(BUILD_DIR));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
        env.insert(QStringLiteral("TMPDIR"), scratch.path()); // where the demo's folder goes
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it) {
            if (it.value().isNull()) // a null value takes the variable away
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Should the test die, the script's trap still cleans up.
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process.start(QStringLiteral("bash"),
                      QStringList{QStringLiteral(SOURCE_DIR "/scripts/launch.sh")} + arguments);
        process.waitForStarted();
    }
    ~Launch()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(10000);
        }
    }

    qint64 pid() const { return process.processId(); }
    QString output()
    {
        m_output += QString::fromLocal8Bit(process.readAll());
        return m_output;
    }
    // Waits (bounded) until the utility runs as this process or one of its children.
    qint64 waitForUtility()
    {
        QDeadlineTimer deadline(kStartMs);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            if (command(pid()) == QLatin1String("zorvex"))
                return pid();
            for (qint64 child : childProcesses(pid()))
                if (command(child) == QLatin1String("zorvex"))
                    return child;
            process.waitForReadyRead(50);
        }
        return 0;
    }
    bool waitForOutput(const QString &text)
    {
        QDeadlineTimer deadline(kStartMs);
        while (!output().contains(text)) {
            if (deadline.hasExpired() || process.state() != QProcess::Running)
                return false;
            process.waitForReadyRead(100);
        }
        return true;
    }

    QTemporaryDir config;
    QTemporaryDir scratch;
    QProcess process;

private:
    QString m_output;
};

} // namespace

void TestStartScript::initTestCase()
{
    // The demo's bus daemon forks away from the script; as a subreaper this
    // process inherits it and can see that it ends.
    QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    QVERIFY2(m_mock.start(), qPrintable(m_mock.errorString()));
}

void TestStartScript::init()
{
    if (!m_mock.startService()) // a row may have taken it off the bus
        QFAIL("NetworkManager stand-in did not come back");
    QVERIFY2(m_mock.reset(), qPrintable(m_mock.errorString()));
}

void TestStartScript::cleanupTestCase()
{
    m_mock.stop();
}

void TestStartScript::connectedWifiStartsTheUtility()
{
    QVERIFY(m_mock.setWifiNetwork(kHomeNet));
    const QSet<qint64> before = childProcesses(QCoreApplication::applicationPid());
    Launch launch({}, {});
    const qint64 utility = launch.waitForUtility();
    QVERIFY2(utility, qPrintable(launch.output()));
    QCOMPARE(utility, launch.pid()); // the script became the utility: nothing beside it
    QVERIFY2(launch.waitForOutput(QStringLiteral("Connected to Wi-Fi network \"Home Net\"")),
             qPrintable(launch.output()));
    QVERIFY(!launch.output().contains(QStringLiteral("demonstration")));
    const QMap<QString, QString> env = environment(utility);
    QCOMPARE(env.value(QStringLiteral("XDG_CONFIG_HOME")), launch.config.path());
    QCOMPARE(env.value(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS")), m_mock.busAddress());
    QVERIFY(launch.process.state() == QProcess::Running);
    ::kill(pid_t(utility), SIGTERM);
    QVERIFY(launch.process.waitForFinished(kStartMs));
    QCOMPARE(childProcesses(QCoreApplication::applicationPid()), before);
    QVERIFY(QDir(launch.scratch.path())
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                .filter(QStringLiteral("tmp."))
                .isEmpty());
}

void TestStartScript::demonstration_data()
{
    QTest::addColumn<QString>("network"); // how the machine's network looks
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("holdUsualPort"); // another program listens on 54372
    const QString noWifi = QStringLiteral("No connected Wi-Fi network: starting the demonstration");
    QTest::newRow("Wi-Fi device not connected")
        << "disconnected" << QStringList() << noWifi << Ending::UtilityCloses << false;
    QTest::newRow("wired network only")
        << "wired" << QStringList() << noWifi << Ending::UtilityCloses << false;
    QTest::newRow("no NetworkManager")
        << "no service" << QStringList() << noWifi << Ending::UtilityCloses << false;
    QTest::newRow("no system bus")
        << "no bus" << QStringList() << noWifi << Ending::ScriptEnded << false;
    QTest::newRow("--demo with Wi-Fi connected")
        << "connected" << QStringList{QStringLiteral("--demo")}
        << QStringLiteral("--demo: starting the demonstration") << Ending::UtilityCloses << false;
    QTest::newRow("usual port held by another program")
        << "disconnected" << QStringList() << noWifi << Ending::UtilityCloses << true;
    QTest::newRow("script killed outright")
        << "disconnected" << QStringList() << noWifi << Ending::ScriptKilled << false;
}

void TestStartScript::demonstration()
{
    QFETCH(QString, network);
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QFETCH(Ending, ending);
    QFETCH(bool, holdUsualPort);
    QMap<QString, QString> extraEnv;
    if (network == QLatin1String("disconnected")) {
        QVERIFY(m_mock.setWifiNetwork(QByteArray()));
    } else if (network == QLatin1String("wired")) {
        QVERIFY(!m_mock.addWiredDevice(QStringLiteral("eth0")).isEmpty());
    } else if (network == QLatin1String("no service")) {
        m_mock.stopService();
    } else if (network == QLatin1String("no bus")) {
        extraEnv.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                        QStringLiteral("unix:path=/nonexistent/zorvex-test-bus"));
    } else {
        QVERIFY(m_mock.setWifiNetwork(kHomeNet));
    }
    // Held here, or by whatever else on this machine already has it: either
    // way the demonstration must take another port and say so.
    QTcpServer holder;
    if (holdUsualPort)
        holder.listen(QHostAddress::LocalHost, kUsualPort);
    const qint64 self = QCoreApplication::applicationPid();
    const QSet<qint64> before = childProcesses(self);

    Launch launch(arguments, extraEnv);
    const qint64 utility = launch.waitForUtility();
    QVERIFY2(utility, qPrintable(launch.output()));
    QVERIFY(utility != launch.pid());
    // One line says why, before anything else.
    QVERIFY2(launch.output().startsWith(reason), qPrintable(launch.output()));
    QCOMPARE(launch.output().count(QStringLiteral("demonstration")), 1);
    // The line names the port the simulator listens on: the usual one when it is
    // free, else another, saying why.
    const QRegularExpressionMatch where =
        QRegularExpression(QStringLiteral("controller on COM5 and 127\\.0\\.0\\.1:(\\d+)(, as "
                                          "54372 is in use)?; closing the utility ends it\\)\\.\n"))
            .match(launch.output());
    QVERIFY2(where.hasMatch(), qPrintable(launch.output()));
    const quint16 port = where.captured(1).toUShort();
    QVERIFY(port != 0);
    QCOMPARE(port == kUsualPort, where.captured(2).isEmpty());
    if (holdUsualPort)
        QVERIFY(port != kUsualPort);
    QVERIFY2(launch.waitForOutput(QStringLiteral("tcp: 127.0.0.1:%1\n").arg(port)),
             qPrintable(launch.output()));
    QVERIFY2(launch.waitForOutput(QStringLiteral("udp: 127.0.0.1:%1\n").arg(port)),
             qPrintable(launch.output()));

    // The utility runs on the demo's own bus, whose NetworkManager reports the
    // demo network to the same code the utility asks, and on scratch settings
    // that hold the simulator's address and its COM5.
    const QMap<QString, QString> env = environment(utility);
    const QString bus = env.value(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
    QVERIFY(!bus.isEmpty());
    QVERIFY(bus != m_mock.busAddress());
    {
        const QDBusConnection connection =
            QDBusConnection::connectToBus(bus, QStringLiteral("demo bus"));
        QVERIFY(connection.isConnected());
        QCOMPARE(NetworkManagerName(connection).GetNetworkSSID(), QStringLiteral("Zorvex-Demo"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("demo bus"));
    const QString config = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    QVERIFY2(config.startsWith(launch.scratch.path() + QLatin1Char('/')), qPrintable(config));
    const QString settings = config + QStringLiteral("/Tarvelle/Zorvex");
    QFile ini(settings + QStringLiteral("/Zorva.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().startsWith(
        QStringLiteral("[Zorvex-Demo]\nHostStr=127.0.0.1\nPort=%1\nComPort=5\n")
            .arg(port)
            .toUtf8()));
    QVERIFY(QFileInfo(settings + QStringLiteral("/ports/COM5")).exists());

    // zorvexctl in another terminal, in the environment the next line names,
    // reads these settings on that bus: the simulator's address, not the default.
    QVERIFY2(launch.waitForOutput(QStringLiteral(" then zorvexctl status")),
             qPrintable(launch.output()));
    const QString file = QRegularExpression(QStringLiteral("From another terminal: \\. (\\S+)"))
                             .match(launch.output())
                             .captured(1);
    QProcess ctl;
    ctl.start(QStringLiteral("bash"),
              {QStringLiteral("-c"), QStringLiteral(". \"$0\" && zorvexctl --json status"), file});
    QVERIFY(ctl.waitForFinished(30000));
    const QJsonObject status = QJsonDocument::fromJson(ctl.readAllStandardOutput()).object();
    QCOMPARE(status.value(QStringLiteral("network")).toString(), QStringLiteral("Zorvex-Demo"));
    QCOMPARE(status.value(QStringLiteral("record"))[QStringLiteral("host")].toString(),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(status.value(QStringLiteral("record"))[QStringLiteral("port")].toInt(), int(port));

    // Everything the demonstration started: the script's processes and anything
    // that forked away from it (it would now be this process's child).
    const QSet<qint64> started =
        descendants(launch.pid()) + (childProcesses(self) - before) - QSet<qint64>{launch.pid()};
    QVERIFY2(started.size() >= 4, qPrintable(QString::number(started.size())));

    if (ending == Ending::UtilityCloses)
        ::kill(pid_t(utility), SIGTERM);
    else
        ::kill(pid_t(launch.pid()), ending == Ending::ScriptKilled ? SIGKILL : SIGTERM);
    QVERIFY2(launch.process.waitForFinished(kStartMs), qPrintable(launch.output()));
    QDeadlineTimer deadline(kStartMs);
    for (qint64 pid : started) {
        while (!ended(pid) && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY2(ended(pid), qPrintable(command(pid)));
    }
    // A script killed outright cannot remove its scratch folder; the scratch
    // folder of this test goes with it.
    if (ending != Ending::ScriptKilled)
        QVERIFY(!QFileInfo::exists(config));
}

// On a machine without a display the utility still starts, on a virtual
// display that the first line names, and that display ends with it.
void TestStartScript::noDisplayGoesToAVirtualOne()
{
    QVERIFY(m_mock.setWifiNetwork(kHomeNet));
    const qint64 self = QCoreApplication::applicationPid();
    const QSet<qint64> before = descendants(self); // the NetworkManager stand-in's
    Launch launch({}, {{QStringLiteral("QT_QPA_PLATFORM"), QString()},
                       {QStringLiteral("DISPLAY"), QString()},
                       {QStringLiteral("WAYLAND_DISPLAY"), QString()}});
    const qint64 utility = launch.waitForUtility();
    QVERIFY2(utility, qPrintable(launch.output()));
    QCOMPARE(utility, launch.pid());
    QVERIFY2(launch.waitForOutput(QStringLiteral("Connected to Wi-Fi network \"Home Net\"")),
             qPrintable(launch.output()));
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("^No display: the windows go to a virtual display "
                                          "\\((:\\d+)\\) that nobody sees; [^\n]*\n"
                                          "Connected to Wi-Fi network"))
            .match(launch.output());
    QVERIFY2(line.hasMatch(), qPrintable(launch.output()));
    QCOMPARE(environment(utility).value(QStringLiteral("DISPLAY")), line.captured(1));

    // Shown there for real: the utility is on the X server, not a stand-in. Long
    // enough for anything it would start on its own (a session bus of its own,
    // say) to have started.
    QTest::qWait(2000);
    QVERIFY2(launch.process.state() == QProcess::Running, qPrintable(launch.output()));
    // Beside the utility runs its display and nothing else, whether still its
    // child or forked away (as this process is a subreaper, then its child).
    const QSet<qint64> started =
        descendants(utility) + descendants(self) - before - QSet<qint64>{launch.pid()};
    QStringList commands;
    for (qint64 pid : started)
        commands << command(pid);
    QCOMPARE(commands, QStringList{QStringLiteral("Xvfb")});

    ::kill(pid_t(utility), SIGTERM);
    QVERIFY2(launch.process.waitForFinished(kStartMs), qPrintable(launch.output()));
    QCOMPARE(launch.process.exitCode(), 0);
    QDeadlineTimer deadline(kStartMs);
    for (qint64 pid : started) {
        while (!ended(pid) && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY2(ended(pid), qPrintable(command(pid)));
    }
    // Nothing else outlives it (as this process is a subreaper, whatever
    // forked away from the utility would now be its child).
    QSet<qint64> left = childProcesses(self) - before;
    while (!left.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(20);
        left = childProcesses(self) - before;
        for (qint64 pid : QSet<qint64>(left))
            if (ended(pid))
                left.remove(pid);
    }
    QStringList leftCommands;
    for (qint64 pid : left)
        leftCommands << command(pid);
    QVERIFY2(left.isEmpty(), qPrintable(leftCommands.join(QLatin1Char(' '))));
}

void TestStartScript::otherArgumentsAreRefused()
{
    Launch launch({QStringLiteral("--interface")}, {});
    QVERIFY(launch.process.waitForFinished(kStartMs));
    QCOMPARE(launch.process.exitCode(), 2);
    QVERIFY(launch.output().contains(QStringLiteral("usage:")));
    QCOMPARE(launch.waitForUtility(), 0);
}

// zorvexctl in the shell the demonstration starts reaches its controller and
// its settings, never the default address.
void TestStartScript::demonstrationFromATerminal()
{
    QTemporaryDir scratch;
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZORVEX_BUILD_DIR"), QStringLiteral(BUILD_DIR));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), scratch.path());
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/bash"));
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::SeparateChannels);
    demo.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    demo.start(QStringLiteral("bash"),
               {QStringLiteral(SOURCE_DIR "/scripts/demo.sh"), QStringLiteral("--shell")});
    demo.write("zorvexctl --json status\nzorvexctl --json test-com\nexit\n");
    demo.closeWriteChannel();
    QVERIFY(demo.waitForFinished(120000));
    const QString out = QString::fromUtf8(demo.readAllStandardOutput());
    QCOMPARE(demo.exitCode(), 0);
    QVERIFY2(out.contains(QStringLiteral("A shell in the demonstration's environment")),
             qPrintable(out));
    QJsonObject status;
    QJsonObject test;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QJsonObject json = QJsonDocument::fromJson(line.toUtf8()).object();
        if (json.contains(QStringLiteral("record")))
            status = json;
        else if (!json.isEmpty())
            test = json;
    }
    QCOMPARE(status.value(QStringLiteral("network")).toString(), QStringLiteral("Zorvex-Demo"));
    QCOMPARE(status.value(QStringLiteral("record"))[QStringLiteral("host")].toString(),
             QStringLiteral("127.0.0.1"));
    QVERIFY2(test.value(QStringLiteral("ok")).toBool(), qPrintable(out));
    QCOMPARE(test.value(QStringLiteral("com")).toInt(), 5);
}

QTEST_GUILESS_MAIN(TestStartScript)
#include "tst_startscript.moc"
