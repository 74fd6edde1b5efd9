/*
 * Starts zorvexctl as a child process, changes a temporary ports folder under it and compares the
 * events it prints with a fixed list. Signal handlers gather the child's output in a buffer, which
 * is parsed again from its start at each poll. The test makes its next change once the count of
 * events has reached the expected one, so the order of the events is certain. A second test puts
 * the watch in a shell pipeline whose reader quits after one line, and checks the status it
 * leaves.
 */
#include "PseudoTerminal.h"
#include "TempConfig.h"

#include "tools/ControllerSim.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>

// zorvexctl ports --watch run as a process while the test plugs and pulls
// ports: one line per change, in order, until it is told to stop.
class TestZorvexctlWatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eventsAsTheyCome_data();
    void eventsAsTheyCome();
    void endsWhenTheReaderGoes();
};

namespace {

constexpr int kSimCom = 97; // beyond every real device
// The limit of one wait, not of a whole test: each change gets this long to show up.
constexpr int kLineMs = 20000;

struct Event
{
    QString event;
    QString name;
    int number;
    QString device;
    bool operator==(const Event &other) const
    {
        return event == other.event && name == other.name && number == other.number &&
               device == other.device;
    }
};

// QCOMPARE finds this overload by the argument's type and prints both events when they differ. The
// array it returns is freed by QTest.
char *toString(const Event &e)
{
    return QTest::toString(
        QStringLiteral("%1 %2 %3 %4").arg(e.event, e.name).arg(e.number).arg(e.device));
}

// The events among the lines that concern the test's ports folder: the
// machine's own serial devices, listed at the start, are left aside.
QList<Event> Events(const QByteArray &out, bool json, const QString &portsDir)
{
    QList<Event> events;
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        Event e;
        if (json) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            // A number that is missing or not a whole number becomes -1, which matches no expected
            // event.
            e = {o.value("event").toString(), o.value("name").toString(),
                 o.value("number").toInt(-1), o.value("device").toString()};
        } else {
            const QList<QByteArray> fields = line.split('\t');
            // One malformed line replaces the whole result with a single entry holding its text,
            // so the final comparison fails and shows the line.
            if (fields.size() != 4)
                return {{QStringLiteral("bad line"), QString::fromUtf8(line), 0, QString()}};
            e = {QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), fields[2].toInt(),
                 QString::fromUtf8(fields[3])};
        }
        // The added slash keeps out a neighbour such as ports2, which begins with the same
        // letters.
        if (e.device.startsWith(portsDir + QLatin1Char('/')))
            events.append(e);
    }
    return events;
}

} // namespace

void TestZorvexctlWatch::eventsAsTheyCome_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("folderAtStart"); // else the ports folder is made later
    QTest::addColumn<int>("stopSignal");
    // Two rows are enough to give each of the three columns both of its values.
    QTest::newRow("lines, folder made later, SIGTERM") << false << false << int(SIGTERM);
    QTest::newRow("json, COM5 there at start, Ctrl+C") << true << true << int(SIGINT);
}

void TestZorvexctlWatch::eventsAsTheyCome()
{
    QFETCH(bool, json);
    QFETCH(bool, folderAtStart);
    QFETCH(int, stopSignal);
    TempConfig config;
    const QString settingsDir = config.path() + QStringLiteral("/Tarvelle/Zorvex");
    const QString ports = settingsDir + QStringLiteral("/ports");
    const QString com5 = ports + QStringLiteral("/COM5");
    QVERIFY(QDir().mkpath(folderAtStart ? ports : settingsDir));
    const PseudoTerminal adapter; // what COM5 leads to
    if (folderAtStart)
        QVERIFY(adapter.linkAs(com5));

    QProcess ctl;
    QStringList arguments = {QStringLiteral("ports"), QStringLiteral("--watch")};
    if (json)
        arguments << QStringLiteral("--json");
    ctl.start(QStringLiteral(ZORVEXCTL_PROGRAM), arguments);
    QVERIFY(ctl.waitForStarted());
    const auto stopAnyway = qScopeGuard([&] {
        ctl.kill();
        ctl.waitForFinished();
    });
    QByteArray out;
    connect(&ctl, &QProcess::readyReadStandardOutput, this,
            [&] { out += ctl.readAllStandardOutput(); });
    QByteArray errors;
    connect(&ctl, &QProcess::readyReadStandardError, this,
            [&] { errors += ctl.readAllStandardError(); });
    // Counts from the whole output so far. The QTRY macros run the event loop between polls, and
    // that is when the handlers above add new output.
    const auto seen = [&] { return Events(out, json, ports).size(); };

    int expected = 0;
    if (folderAtStart) {
        // The link made before the start is itself reported as added, so one event is due before
        // anything changes.
        ++expected;
        QTRY_COMPARE_WITH_TIMEOUT(seen(), expected, kLineMs);
    } else {
        // Made once the watch has started: the settings folder tells of it.
        QTRY_VERIFY_WITH_TIMEOUT(errors.contains("watching"), kLineMs);
        QVERIFY(QDir().mkpath(ports));
        QVERIFY(adapter.linkAs(com5));
        ++expected;
        QTRY_COMPARE_WITH_TIMEOUT(seen(), expected, kLineMs);
    }
    {
        ControllerSim sim; // its pseudo-terminal linked as COM97
        QVERIFY(sim.startSerial(ports, kSimCom));
        ++expected;
        QTRY_COMPARE_WITH_TIMEOUT(seen(), expected, kLineMs);
    }
    // The simulator has just gone out of scope and its COM97 link with it: that is the third
    // event, with no explicit removal in the test.
    ++expected;
    QTRY_COMPARE_WITH_TIMEOUT(seen(), expected, kLineMs);
    QVERIFY(QFile::remove(com5));
    ++expected;
    QTRY_COMPARE_WITH_TIMEOUT(seen(), expected, kLineMs);

    ::kill(pid_t(ctl.processId()), stopSignal);
    QVERIFY(ctl.waitForFinished(kLineMs));
    out += ctl.readAllStandardOutput();
    // A child killed by the signal's default action would count as CrashExit, so this shows that
    // it caught the signal and ended by itself.
    QCOMPARE(ctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ctl.exitCode(), 0);
    const QString com97 = ports + QStringLiteral("/COM97");
    const QList<Event> table = {
        {"added", "COM5", 5, com5},
        {"added", "COM97", 97, com97},
        {"removed", "COM97", 97, com97},
        {"removed", "COM5", 5, com5},
    };
    // The waits above only counted; here names, numbers, devices and order are compared, along
    // with anything printed after the last wait.
    QCOMPARE(Events(out, json, ports), table);
    errors += ctl.readAllStandardError();
    QCOMPARE(errors, QByteArray("zorvexctl: watching for serial ports coming and going "
                                "(Ctrl+C ends)\n"));
}

void TestZorvexctlWatch::endsWhenTheReaderGoes()
{
    // A script waiting for the adapter: the first line is enough, and the
    // watch ends as soon as the reader is gone, with status 0.
    TempConfig config;
    const QString ports = config.path() + QStringLiteral("/Tarvelle/Zorvex/ports");
    QVERIFY(QDir().mkpath(ports));
    const PseudoTerminal adapter;
    QVERIFY(adapter.linkAs(ports + QStringLiteral("/COM5")));
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passing the path in the environment spares quoting it inside the script.
    env.insert(QStringLiteral("CTL"), QStringLiteral(ZORVEXCTL_PROGRAM));
    shell.setProcessEnvironment(env);
    // PIPESTATUS belongs to bash, hence no plain sh. Its entry 0 is the status of the watch, where
    // $? would give that of head. A watch killed by SIGPIPE would show 128 + 13 = 141 instead of
    // 0.
    shell.start(
        QStringLiteral("/bin/bash"),
        {QStringLiteral("-c"), QStringLiteral("\"$CTL\" ports --watch | head -n1 >/dev/null; "
                                              "echo \"${PIPESTATUS[0]}\"")});
    // Bash waits for both ends of the pipeline. The test changes no port after the start, so a
    // watch that noticed the lost reader only at its next event could run into this limit.
    QVERIFY(shell.waitForFinished(kLineMs));
    QCOMPARE(shell.readAllStandardOutput(), QByteArray("0\n"));
}

QTEST_MAIN(TestZorvexctlWatch)
#include "tst_zorvexctlwatch.moc"
