#pragma once

#include <QStringList>

// The whole zorvexctl run on a QCoreApplication that exists: reads the
// arguments, runs one command and returns the exit status.
int RunCli(const QStringList &arguments);

// Exit statuses.
enum CliExit
{
    ExitOk = 0,
    ExitFailed = 1,
    ExitUsage = 2,
    ExitNoNetwork = 3,
    ExitSettingsFile = 4,
    ExitInterrupted = 130,
};
