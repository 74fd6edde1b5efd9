#include "StartupCost.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>

namespace {

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// VmHWM of a running process, in kB; -1 when unreadable.
qint64 peakResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s*(\\d+)\\s*kB"));
    const QRegularExpressionMatch match = hwm.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

bool RunStartup(const QString &program, const QStringList &arguments, int settleMs,
                StartupSample &sample, QString &error)
{
    QTemporaryDir config; // a new user: no settings yet
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zorvex.app.info=true"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess process;
    process.setProcessEnvironment(env);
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
        process.waitForReadyRead(100);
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
    if (sample.peakMb <= 0) {
        error = QStringLiteral("could not read the peak memory");
        return false;
    }
    return true;
}
