/*
 * Measures what one start of a program costs, in two separate ways. RunStartup waits for the line
 * on standard error that says the window was shown, takes the times from that line, and reads the
 * peak memory before it ends the process. TraceStartup makes a similar start under strace, then
 * counts the opens and program starts logged before the same line, sorting the opens with
 * OpenKind. Both get a fresh settings folder from StartupEnvironment, which also turns on the
 * logging the line depends on.
 */
#include "StartupCost.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace {

// The program prints its own time stamp and this value is subtracted from it, so both must come
// from a clock the two processes share. On Linux steady_clock counts from the same origin in each
// process.
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// VmHWM of a running process, in kB; -1 when unreadable.
qint64 peakResidentKb(qint64 pid)
{
    // The entry under /proc goes away with the process, so this has to run before the process is
    // ended.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s*(\\d+)\\s*kB"));
    const QRegularExpressionMatch match = hwm.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// A new settings folder holding StartupSettings(), and the environment that
// points the program at it.
QProcessEnvironment StartupEnvironment(const QTemporaryDir &config)
{
    const QString dir = QDir(config.path()).filePath(QStringLiteral("Tarvelle/Zorvex"));
    QDir().mkpath(dir);
    QFile ini(QDir(dir).filePath(QStringLiteral("Zorva.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write(StartupSettings());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zorvex.app.info=true"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    return env;
}

} // namespace

QString OpenKind(const QByteArray &path)
{
    // The first marker found decides, so the order matters. A path such as
    // /usr/lib/qt6/plugins/platforms/libqxcb.so holds both "/plugins/" and ".so" and counts as a
    // plug-in, and /etc/fonts/fonts.conf counts as fonts, not as system settings.
    const std::pair<const char *, const char *> kinds[] = {{"/plugins/", "Qt plug-ins"},
                                                           {".so", "libraries"},
                                                           {"/sys/", "sysfs"},
                                                           {"/run/udev", "udev records"},
                                                           {"/dev/", "devices"},
                                                           {"font", "fonts"},
                                                           {"Zorva.ini", "settings file"},
                                                           {"/Tarvelle", "settings folder"},
                                                           {"/icons/", "icons and themes"},
                                                           {"/locale", "locale"},
                                                           {"/proc/", "proc"},
                                                           {"/etc/", "system settings (/etc)"},
                                                           {"X11", "X11 data"},
                                                           {"/.Xauthority", "X11 data"},
                                                           {"/share/mime", "MIME data"}};
    for (const auto &[marker, kind] : kinds) {
        if (path.contains(marker))
            return QLatin1String(kind);
    }
    return QStringLiteral("other");
}

QByteArray StartupSettings()
{
    return "[Dome AP]\r\nComPort=0\r\nHostStr=127.0.0.1\r\nPort=54372\r\nActive=WiFi\r\n"
           "Autoscan=0\r\nArvik-60=0\r\nProtocol=0\r\n";
}

bool RunStartup(const QString &program, const QStringList &arguments, int settleMs,
                StartupSample &sample, QString &error)
{
    // Declared before the process, so it is destroyed after it and the settings folder is there
    // for as long as the program runs.
    const QTemporaryDir config;
    QProcess process;
    process.setProcessEnvironment(StartupEnvironment(config));
    process.setProcessChannelMode(QProcess::SeparateChannels);

    const qint64 started = steadyNs();
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        error = process.errorString();
        return false;
    }

    static const QRegularExpression shown(
        QStringLiteral("main window shown (\\d+)x(\\d+) at (\\d+) ns after (\\d+) us"));
    QByteArray output;
    QRegularExpressionMatch match;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        // This wait only paces the loop. The measured time is the one printed in the line, so
        // noticing the line up to 100 ms late does not change the result.
        process.waitForReadyRead(100);
        // Output is collected over all passes, so a line that arrives in two pieces matches once
        // its end is there.
        output += process.readAllStandardError();
        match = shown.match(QString::fromLocal8Bit(output));
        if (match.hasMatch())
            break;
    }
    if (!match.hasMatch()) {
        error = QStringLiteral("no start-up line: ") + QString::fromLocal8Bit(output.trimmed());
        process.kill();
        process.waitForFinished(3000);
        return false;
    }
    // With started at 5000000000, the line "main window shown 372x350 at 5180000000 ns after 95000
    // us" gives 180 ms to start, 95 ms of processor time and a window of 372 by 350.
    sample.startMs = (match.captured(3).toLongLong() - started) / 1e6;
    sample.cpuMs = match.captured(4).toLongLong() / 1e3;
    sample.window = QSize(match.captured(1).toInt(), match.captured(2).toInt());

    QThread::msleep(settleMs);
    sample.peakMb = peakResidentKb(process.processId()) / 1024.0;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    // An unreadable peak arrives as -1 / 1024, which is below zero. It is tested only here so that
    // the process has been ended on this path too.
    if (sample.peakMb <= 0) {
        error = QStringLiteral("could not read the peak memory");
        return false;
    }
    return true;
}

bool TraceStartup(const QString &program, const QStringList &arguments, StartupTrace &trace,
                  QString &error)
{
    const QTemporaryDir config;
    const QString log = QDir(config.path()).filePath(QStringLiteral("strace.log"));
    QProcess process;
    process.setProcessEnvironment(StartupEnvironment(config));
    // The write calls are traced so that the start-up line itself lands in the log and marks where
    // counting stops. With -s 80 strace keeps up to 80 characters of each string, enough to
    // recognise that line.
    process.start(QStringLiteral("strace"),
                  QStringList{QStringLiteral("-f"), QStringLiteral("-e"),
                              QStringLiteral("trace=openat,execve,write"), QStringLiteral("-s"),
                              QStringLiteral("80"), QStringLiteral("-o"), log, program} +
                      arguments);
    if (!process.waitForStarted(10000)) {
        error = QStringLiteral("strace: ") + process.errorString();
        return false;
    }
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running &&
           !output.contains("main window shown")) {
        process.waitForReadyRead(100);
        output += process.readAllStandardError();
    }
    process.terminate(); // strace passes it on
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    QFile file(log);
    if (!output.contains("main window shown") || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no start-up line under strace");
        return false;
    }
    trace = {};
    int programs = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.contains("main window shown"))
            break;
        // With -f each line begins with a process id, hence the space before the name. A call
        // logged in two parts has "openat(" only in the first, so it counts once; failed opens
        // count as well.
        if (line.contains(" openat(")) {
            ++trace.opens;
            // The path is what stands between the first two quotes: openat(AT_FDCWD,
            // "/proc/meminfo", O_RDONLY) yields /proc/meminfo, counted under "proc".
            const int quote = line.indexOf('"');
            ++trace
                  .opensBy[OpenKind(line.mid(quote + 1, line.indexOf('"', quote + 1) - quote - 1))];
        } else if (line.contains(" execve(") && !line.contains("= -1"))
            ++programs;
    }
    // The log includes the execve that started the program, so three successful ones mean two
    // further programs. The lower bound keeps the count at 0 when none was logged.
    trace.processes = std::max(0, programs - 1); // its own start
    return true;
}
