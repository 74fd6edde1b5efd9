#pragma once

#include <QList>
#include <QString>

#include <functional>

// What one run of an operation cost.
struct Sample
{
    double wallMs = 0;      // from the user's action to the operation's end
    double floorMs = 0;     // the waits the operation asked for as it ran
    double cpuMs = 0;       // processor time of the whole process meanwhile
    double gapMs = 0;       // longest time between two ticks of a 5 ms timer
    double ownGapMs = 0;    // the same, less the time the thread waited for a processor and
                            // the time the hypervisor held that processor (steal)
    double ownGapEndMs = 0; // when that gap ended, from the start
    bool expected = true;   // the operation ended as its scenario says (set by the caller)
};

// Runs act and, when it returns before done() holds, lets events flow until it
// does (a 5 ms ticker checks). Times it all on the monotonic clock, reads the
// asked-for waits from the link core and the process's processor time, and
// records the longest gap between the ticker's ticks.
Sample Measure(const std::function<void()> &act, const std::function<bool()> &done);

// Processor time of this process (all threads), in nanoseconds.
qint64 ProcessCpuNs();

// Median and worst (largest) of some values; 0 for none.
double Median(QList<double> values);
double Worst(const QList<double> &values);
