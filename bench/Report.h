#pragma once

#include "Measure.h"
#include "StartupCost.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

struct OperationResult
{
    QString name;
    QList<Sample> samples;
    QStringList problems; // runs that failed or ended otherwise than expected
};

struct StartupResult
{
    QString name;
    QList<StartupSample> samples;
    QStringList problems;
    StartupTrace trace; // one start under strace
    bool traced = false;
};

// The serial-port enumeration the program does at start-up against
// QSerialPortInfo's, on this machine.
struct PortEnumeration
{
    int runs = 0;
    double ownMs = 0; // median of PortListLinux::availablePorts()
    double qtMs = 0;  // median of QSerialPortInfo::availablePorts()
    QString ownList;  // what the settings dialog would list from each
    QString qtList;
};

// What the machine is and what else ran on it, read at the start and the end.
struct MachineNotes
{
    QStringList facts;
    QStringList busyAtStart;
    QStringList busyAtEnd;
    QString loadAtStart;
    QString loadAtEnd;
    QString note;                // from the command line
    double stolenAtStartMs = -1; // the hypervisor's steal so far, all processors
    QElapsedTimer clock;         // since the start
};

MachineNotes ReadMachine();
// The hypervisor's steal so far, all processors, in milliseconds; -1 if unknown.
double StolenMs();
QString LoadAverage();
QStringList BusyProcesses();

// The Markdown document: a table of the operations, one of the start-up, the
// targets and the machine.
QString ReportText(const QList<OperationResult> &operations, const QList<StartupResult> &startup,
                   const PortEnumeration &ports, const MachineNotes &machine, int runs);
