/*
 * Runs the command-line program as a child process and collects its output, exit code and running
 * time. The constructor starts it and finish() builds the result. Error output gathers in m_err,
 * which waitForError() searches; both waits keep the event loop running so that it fills.
 */
#include "CtlProcess.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

QStringList CtlResult::lines() const
{
    QString text = QString::fromLocal8Bit(out);
    // Only one newline goes: "a\n\n" gives "a" and an empty line, while no output gives an empty
    // list.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QJsonObject CtlResult::json() const
{
    return QJsonDocument::fromJson(out).object();
}

CtlProcess::CtlProcess(const QStringList &arguments, const QByteArray &input)
{
    m_process.setProgram(QStringLiteral(ZORVEXCTL_PROGRAM));
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { m_err += m_process.readAllStandardError(); });
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    m_process.start();
    if (m_process.waitForStarted()) {
        if (!input.isEmpty())
            m_process.write(input);
        // Without this end of input, a child reading to the end would wait forever.
        m_process.closeWriteChannel();
    }
}

CtlResult CtlProcess::finish(int timeoutMs)
{
    // A process that has already ended emits no second finished signal, so waiting would use up
    // the timeout.
    if (m_process.state() != QProcess::NotRunning) {
        QSignalSpy finished(&m_process, &QProcess::finished);
        if (!finished.wait(timeoutMs)) {
            // On Unix a killed process reports CrashExit, so a timeout shows as crashed.
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    CtlResult result;
    result.ms = QDateTime::currentMSecsSinceEpoch() - m_startMs;
    result.crashed = m_process.exitStatus() != QProcess::NormalExit;
    result.exitCode = m_process.exitCode();
    result.out = m_process.readAllStandardOutput();
    m_err += m_process.readAllStandardError();
    result.err = m_err;
    return result;
}

void CtlProcess::signal(int number)
{
    ::kill(pid_t(m_process.processId()), number);
}

bool CtlProcess::waitForError(const QByteArray &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_err.contains(text)) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return m_err.contains(text);
        // Lets the event loop deliver error output for the next check.
        QTest::qWait(20);
    }
    return true;
}

CtlResult RunCtl(const QStringList &arguments, const QByteArray &input)
{
    CtlProcess process(arguments, input);
    return process.finish();
}
