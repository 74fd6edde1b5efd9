#include "Measure.h"

#include "link/AskedWaits.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include <sys/resource.h>

namespace {

constexpr int TickMs = 5;
constexpr int GiveUpMs = 120000; // an operation that never ends is a failed run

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
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(TickMs);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        if (rest.isRunning() && done())
            rest.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &rest, &QEventLoop::quit);

    AskedWaits::reset();
    const qint64 cpuBefore = ProcessCpuNs();
    clock.start();
    ticker.start();
    act();
    if (!done()) {
        giveUp.start(GiveUpMs);
        rest.exec();
    }
    const qint64 end = clock.nsecsElapsed();
    const qint64 cpuAfter = ProcessCpuNs();
    ticker.stop();
    longestGap = std::max(longestGap, end - lastTick);

    Sample sample;
    sample.wallMs = end / 1e6;
    sample.floorMs = double(AskedWaits::totalMs());
    sample.cpuMs = (cpuAfter - cpuBefore) / 1e6;
    sample.gapMs = longestGap / 1e6;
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
