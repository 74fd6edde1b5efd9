#include "StolenTime.h"

#include <QByteArray>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

StolenTime::StolenTime()
    : m_fd(::open("/proc/stat", O_RDONLY | O_CLOEXEC)),
      m_nsPerTick(1000000000 / ::sysconf(_SC_CLK_TCK))
{
}

StolenTime::~StolenTime()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QList<qint64> StolenTime::perProcessorNs()
{
    QList<qint64> stolen;
    if (m_fd < 0)
        return stolen;
    // Read at every tick of the benchmark's timer: only the first lines, a few
    // microseconds each time.
    char buffer[8192];
    const ssize_t size = ::pread(m_fd, buffer, sizeof buffer, 0);
    if (size <= 0)
        return stolen;
    // "cpuN user nice system idle iowait irq softirq steal ...", after the total.
    for (const QByteArray &line : QByteArray(buffer, int(size)).split('\n')) {
        if (!line.startsWith("cpu"))
            break;
        if (line.startsWith("cpu "))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        const int cpu = fields.first().mid(3).toInt();
        if (fields.size() < 9 || cpu != stolen.size())
            break; // a line cut off by the buffer ends the list
        stolen.append(fields.at(8).toLongLong() * m_nsPerTick);
    }
    return stolen;
}

int StolenTime::currentProcessor()
{
    return ::sched_getcpu();
}
