#include "link/DelayMs.h"
#include "link/StopFlag.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

namespace {

// Processor time this process has used, in milliseconds.
qint64 cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

} // namespace

class TestDelayMs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitsTheTimeWithEventsFlowing();
    void stopEndsTheWait();
    void endingProgramEndsTheWait();
};

void TestDelayMs::waitsTheTimeWithEventsFlowing()
{
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuBefore = cpuMs();
    DelayMs(300);
    QVERIFY(clock.nsecsElapsed() > 300 * 1000000LL);
    QVERIFY2(ticks >= 5, "other events are handled while waiting");
    // Sleeping, not spinning: far less processor time than the wait itself.
    QVERIFY2(cpuMs() - cpuBefore < 150, "the wait must not spin");
}

void TestDelayMs::stopEndsTheWait()
{
    StopFlag stop;
    QTimer::singleShot(50, &stop, &StopFlag::raise);
    QElapsedTimer clock;
    clock.start();
    DelayMs(30000, &stop);
    QVERIFY(stop.isRaised());
    QVERIFY(clock.elapsed() < 20000);
    DelayMs(30000, &stop); // already raised: no wait at all
    QVERIFY(clock.elapsed() < 20000);
}

void TestDelayMs::endingProgramEndsTheWait()
{
    // After exit() every nested loop returns at once; the wait must end, not spin.
    QTimer::singleShot(50, qApp, [] { QCoreApplication::exit(0); });
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuBefore = cpuMs();
    DelayMs(3000);
    QVERIFY(clock.elapsed() < 2500);
    QVERIFY(cpuMs() - cpuBefore < 1000);
}

QTEST_GUILESS_MAIN(TestDelayMs)
#include "tst_delayms.moc"
