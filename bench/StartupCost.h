#pragma once

#include <QByteArray>
#include <QMap>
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

// What the system calls of one start tell, up to the window first shown.
struct StartupTrace
{
    int opens = 0;              // openat calls of all its threads
    QMap<QString, int> opensBy; // the same by what was opened (OpenKind)
    int processes = 0;          // programs it started (execve calls after its own)
};

// What an opened path is, in a word or two: "libraries", "fonts", ...
QString OpenKind(const QByteArray &path);

// The settings file of the start: a user whose record for the stand-in
// NetworkManager's network says the controller was last on Wi-Fi at
// 127.0.0.1, Autoscan off, so the start-up check only logs.
QByteArray StartupSettings();

// Starts program with its "zorvex.app" info line turned on and a fresh settings
// folder holding StartupSettings(), reads when its window was first shown, lets
// it run on for settleMs (the start-up check runs), reads its peak resident
// memory and ends it.
bool RunStartup(const QString &program, const QStringList &arguments, int settleMs,
                StartupSample &sample, QString &error);

// The same start under strace, counting what it did before its window was
// first shown.
bool TraceStartup(const QString &program, const QStringList &arguments, StartupTrace &trace,
                  QString &error);
