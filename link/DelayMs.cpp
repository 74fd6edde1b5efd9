#include "link/DelayMs.h"

#include "link/StopFlag.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QCoreApplication>

void DelayMs(int ms, const StopFlag *stop)
{
    QElapsedTimer clock;
    clock.start();
    if (ms < 0 || isStopped(stop))
        return;

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (stop)
        QObject::connect(stop, &StopFlag::raised, &loop, &QEventLoop::quit);

    // A nested loop may also be woken by QCoreApplication::exit(); keep waiting
    // until the time is really over, since the clock is what counts.
    while (clock.elapsed() <= ms && !isStopped(stop)) {
        timer.start(int(ms - clock.elapsed() + 1));
        loop.exec(QEventLoop::AllEvents);
        if (QCoreApplication::closingDown())
            break;
    }
}
