#include "Measure.h"

#include "StolenTime.h"

#include "link/AskedWaits.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>

#include <sys/resource.h>

namespace {

constexpr int TickMs = 5;
constexpr int GiveUpMs = 120000; // an operation that never ends is a failed run

// How long this thread has waited for a processor while ready to run, from the
// scheduler's statistics; -1 when the system does not keep them.
class RunQueueWait
{
public:
    RunQueueWait() : m_file(QStringLiteral("/proc/thread-self/schedstat"))
    {
        m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 ns()
    {
        if (!m_file.isOpen() || !m_file.seek(0))
            return -1;
        const QList<QByteArray> fields = m_file.read(128).split(' ');
        return fields.size() >= 2 ? fields[1].toLongLong() : -1;
    }

private:
    QFile m_file;
};

// The gaps between the ticker's ticks: the longest, and the longest the thread
// itself made, less the time it waited for a processor and the time the
// hypervisor held that processor (steal).
class GapWatch
{
public:
    // The first gap runs from time 0 of the clock.
    void start()
    {
        m_lastQueued = m_queue.ns();
        m_lastStolen = m_steal.perProcessorNs();
        m_lastProcessor = StolenTime::currentProcessor();
    }
    void tick(qint64 now)
    {
        const qint64 queued = m_queue.ns();
        const QList<qint64> stolen = m_steal.perProcessorNs();
        const int processor = StolenTime::currentProcessor();
        const qint64 gap = now - m_lastTick;
        longest = std::max(longest, gap);
        // The steal counter moves in whole ticks (10 ms): never take off more
        // than the gap itself.
        const qint64 notRun =
            std::max<qint64>(queued - m_lastQueued, 0) + stolenOver(stolen, processor);
        const qint64 own = std::max<qint64>(gap - notRun, 0);
        if (own > longestOwn) {
            longestOwn = own;
            ownEnd = now;
        }
        m_lastTick = now;
        m_lastQueued = queued;
        m_lastStolen = stolen;
        m_lastProcessor = processor;
    }

    qint64 longest = 0;
    qint64 longestOwn = 0;
    qint64 ownEnd = 0; // when the longest own gap ended

private:
    // What the processors this thread ran on at either end of the gap lost to
    // the hypervisor meanwhile (it moves between processors only rarely).
    qint64 stolenOver(const QList<qint64> &stolen, int processor) const
    {
        qint64 most = 0;
        for (const int p : {m_lastProcessor, processor}) {
            if (p >= 0 && p < stolen.size() && p < m_lastStolen.size())
                most = std::max(most, stolen.at(p) - m_lastStolen.at(p));
        }
        return most;
    }

    RunQueueWait m_queue;
    StolenTime m_steal;
    qint64 m_lastTick = 0;
    qint64 m_lastQueued = m_queue.ns();
    QList<qint64> m_lastStolen = m_steal.perProcessorNs();
    int m_lastProcessor = StolenTime::currentProcessor();
};

} // namespace

qint64 ProcessCpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval &t) {
        return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_usec) * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

Sample Measure(const std::function<void()> &act, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    QEventLoop rest;
    GapWatch gaps;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(TickMs);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        gaps.tick(clock.nsecsElapsed());
        if (rest.isRunning() && done())
            rest.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &rest, &QEventLoop::quit);

    AskedWaits::reset();
    const qint64 cpuBefore = ProcessCpuNs();
    clock.start();
    gaps.start();
    ticker.start();
    act();
    if (!done()) {
        giveUp.start(GiveUpMs);
        rest.exec();
    }
    const qint64 end = clock.nsecsElapsed();
    const qint64 cpuAfter = ProcessCpuNs();
    ticker.stop();
    gaps.tick(end);

    Sample sample;
    sample.wallMs = end / 1e6;
    sample.floorMs = double(AskedWaits::totalMs());
    sample.cpuMs = (cpuAfter - cpuBefore) / 1e6;
    sample.gapMs = gaps.longest / 1e6;
    sample.ownGapMs = gaps.longestOwn / 1e6;
    sample.ownGapEndMs = gaps.ownEnd / 1e6;
    return sample;
}

double Median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Worst(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}
