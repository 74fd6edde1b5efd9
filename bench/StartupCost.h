#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

// What starting a program once cost.
struct StartupSample
{
    double startMs = 0; // from starting the process to its window first shown
    double cpuMs = 0;   // processor time it used until then
    double peakMb = 0;  // peak resident memory (VmHWM) just before it ends
    QSize window;       // the size of the window it showed
};

// Starts program with its "zorvex.app" info line turned on and a fresh settings
// folder, reads when its window was first shown, lets it run on for settleMs
// (the start-up check runs), reads its peak resident memory and ends it.
bool RunStartup(const QString &program, const QStringList &arguments, int settleMs,
                StartupSample &sample, QString &error);
