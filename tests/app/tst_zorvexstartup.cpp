#include "FileBytes.h"
#include "TempConfig.h"
#include "VirtualDisplay.h"

#include "tools/NetworkManagerMock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// The program's start on a virtual X display, under strace: what it opens and
// starts before its main window shows. No session bus is named, as on a
// machine reached without a desktop session.
class TestZorvexStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void startsNothingReadsOnce();

private:
    NetworkManagerMock m_network;
    VirtualDisplay m_display;
};

namespace {

// A record for the stand-in's network: Wi-Fi at 127.0.0.1, Autoscan off, so
// the start-up check only logs.
const QByteArray kRecord = "[Dome AP]\r\nHostStr=127.0.0.1\r\nPort=54372\r\nActive=WiFi\r\n"
                           "Autoscan=0\r\n";

// The traced program's own process: strace's only child.
qint64 TracedChild(qint64 stracePid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(stracePid));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return children.readAll().trimmed().split(' ').value(0).toLongLong();
}

// The traced lines up to the one where the program says its window showed.
QList<QByteArray> LinesBeforeShown(const QString &log)
{
    QFile file(log);
    QList<QByteArray> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.contains("main window shown"))
            return lines;
        lines << line;
    }
    return {}; // never shown
}

} // namespace

void TestZorvexStartup::initTestCase()
{
    QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
    QVERIFY(m_network.setWifiNetwork("Dome AP"));
    QString error;
    QVERIFY2(m_display.start(&error), qPrintable(error));
}

void TestZorvexStartup::cleanupTestCase()
{
    m_display.stop();
}

void TestZorvexStartup::startsNothingReadsOnce()
{
    const TempConfig config;
    const QString dir = QDir(config.path()).filePath(QStringLiteral("Tarvelle/Zorvex"));
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(WriteAll(QDir(dir).filePath(QStringLiteral("Zorva.ini")), kRecord));
    const QString log = QDir(config.path()).filePath(QStringLiteral("strace.log"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_display.name());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), config.path()); // no bus kept there
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("zorvex.app.info=true;zorvex.ui.info=true"));
    QProcess strace;
    strace.setProcessEnvironment(env);
    strace.start(QStringLiteral("strace"), {"-f", "-e", "trace=execve,openat,write", "-s", "100",
                                            "-o", log, QStringLiteral(ZORVEX_PROGRAM)});
    QVERIFY(strace.waitForStarted());
    QByteArray err;
    const QDeadlineTimer deadline(60000);
    while (!err.contains("main window shown") && !deadline.hasExpired() &&
           strace.state() == QProcess::Running) {
        strace.waitForReadyRead(200);
        err += strace.readAllStandardError();
    }
    QVERIFY2(err.contains("main window shown"), err.constData());
    QTest::qWait(1000); // the start-up check runs; anything started late shows too
    const qint64 program = TracedChild(strace.processId());
    QVERIFY(program > 0);
    ::kill(pid_t(program), SIGTERM);
    QVERIFY(strace.waitForFinished(15000));

    const QByteArray whole = ReadAll(log);
    // Its own start is the only program run, then and after (no dbus-launch).
    QCOMPARE(whole.count(" execve("), 1);
    QVERIFY(!whole.contains("dbus-launch"));

    int settingsOpens = 0;
    QList<QByteArray> ttyOpens;
    for (const QByteArray &line : LinesBeforeShown(log)) {
        if (!line.contains(" openat("))
            continue;
        // By path or, as the settings folder's descriptor opens it, by name alone.
        if (line.contains("/Zorva.ini\"") || line.contains(", \"Zorva.ini\""))
            ++settingsOpens;
        if ((line.contains("/sys/") && line.contains("tty")) || line.contains("/run/udev/"))
            ttyOpens << line;
    }
    // The record's keys come from one reading of the file.
    QCOMPARE(settingsOpens, 1);
    // The port list reads the tty class folder and a few files of the table's
    // devices, not every tty's udev record.
    static const QRegularExpression tableTty(QStringLiteral("/sys/class/tty/tty(S|USB|ACM)\\d+/"));
    for (const QByteArray &line : ttyOpens) {
        const QString text = QString::fromLatin1(line);
        QVERIFY2(!text.contains(QLatin1String("/uevent")), line.constData());
        QVERIFY2(text.contains(QLatin1String("/sys/class/tty\"")) ||
                     text.contains(QLatin1String("/run/udev/data/c")) || text.contains(tableTty),
                 line.constData());
    }
}

QTEST_GUILESS_MAIN(TestZorvexStartup)
#include "tst_zorvexstartup.moc"
