#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// zorvexctl run as a process while this test's event loop keeps going, so a
// simulator in the test process can answer it.
struct CtlResult
{
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
    qint64 ms = 0;

    QStringList lines() const; // standard output, line by line
    QJsonObject json() const;  // standard output as one JSON object
};

class CtlProcess
{
public:
    explicit CtlProcess(const QStringList &arguments, const QByteArray &input = QByteArray());
    // Waits (the event loop running) at most timeoutMs for the end.
    CtlResult finish(int timeoutMs = 60000);
    QProcess &process() { return m_process; }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    void signal(int number);
    // Waits until the process wrote this text to its error output.
    bool waitForError(const QByteArray &text, int timeoutMs);

private:
    QProcess m_process;
    QByteArray m_err;
    qint64 m_startMs = 0;
};

CtlResult RunCtl(const QStringList &arguments, const QByteArray &input = QByteArray());
