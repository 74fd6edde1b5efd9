#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One zorvex-sim program, a controller outside the measured process, so that its
// work never counts as the utility's processor time. Its lines go to a file.
class SimProcess
{
public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts the simulator with these arguments and waits (bounded) until it
    // reports its active link. False, with the reason in error, when it does not.
    bool start(const QString &program, const QStringList &arguments, const QString &logFile,
               QString &error);
    // Ends it the polite way (it then removes its COM link), or kills it.
    void stop();

private:
    QProcess m_process;
};

// A network port number free on 127.0.0.1 for both TCP and UDP, 0 when none.
quint16 FreeLocalPort();
