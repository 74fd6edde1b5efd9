/*
 * Runs the simulator as a child process and finds a port number for it to use. start() launches it
 * with both output streams going to one log file, then polls that file until the active link shows
 * up. stop() ends the child, both on a failed start and from the destructor.
 */
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <QUdpSocket>

SimProcess::~SimProcess()
{
    stop();
}

bool SimProcess::start(const QString &program, const QStringList &arguments, const QString &logFile,
                       QString &error)
{
    // Standard output empties the file and standard error appends to it, so an "active:" left by
    // an earlier run cannot pass for readiness.
    m_process.setStandardOutputFile(logFile);
    m_process.setStandardErrorFile(logFile, QIODevice::Append);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(5000)) {
        error = m_process.errorString();
        return false;
    }
    // Ready once it has printed its active link, after every link is up.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile log(logFile);
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("active:"))
            return true;
        if (m_process.state() != QProcess::Running)
            break;
        QThread::msleep(10);
    }
    QFile log(logFile);
    error = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().trimmed())
                                          : QStringLiteral("zorvex-sim did not start");
    stop();
    return false;
}

void SimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

quint16 FreeLocalPort()
{
    // The system picks the TCP port and the same number is tried for UDP; if that is taken, the
    // next attempt begins with new sockets.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer tcp;
        QUdpSocket udp;
        if (tcp.listen(QHostAddress::LocalHost) &&
            udp.bind(QHostAddress::LocalHost, tcp.serverPort()))
            return tcp.serverPort();
    }
    return 0;
}
