#pragma once

#include <QList>

// The time the hypervisor has kept each processor of this virtual machine from
// running it ("steal" in /proc/stat), in nanoseconds, per processor. On a
// shared virtual machine whole processors stop for tens of milliseconds at a
// time; the program's thread cannot see that as waiting for a processor, so
// the benchmark reads it here. Empty where the system does not report it.
class StolenTime
{
public:
    StolenTime();
    ~StolenTime();
    StolenTime(const StolenTime &) = delete;
    StolenTime &operator=(const StolenTime &) = delete;

    QList<qint64> perProcessorNs();

    // The processor the calling thread runs on now; -1 when unknown.
    static int currentProcessor();

private:
    int m_fd = -1;
    qint64 m_nsPerTick = 0;
};
