#include "link/DelayMs.h"

#include "link/AskedWaits.h"
#include "link/StopFlag.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void DelayMs(int ms, const StopFlag *stop)
{
    QElapsedTimer clock;
    clock.start();
    if (ms < 0 || isStopped(stop))
        return;
    AskedWaits::add(ms);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (stop)
        QObject::connect(stop, &StopFlag::raised, &loop, &QEventLoop::quit);

    // Only the clock ends the wait: the loop may wake early for other reasons. It
    // is read in nanoseconds, so the wait ends just past ms instead of on the next
    // whole millisecond, which would add up to 1 ms to every pause.
    const qint64 wanted = qint64(ms) * 1000000;
    while (clock.nsecsElapsed() <= wanted && !isStopped(stop) && !QCoreApplication::closingDown()) {
        timer.start(int((wanted - clock.nsecsElapsed()) / 1000000 + 1));
        // After QCoreApplication::exit() every new nested loop returns -1 at
        // once: the program is ending, so stop waiting rather than spin.
        if (loop.exec(QEventLoop::AllEvents) == -1)
            break;
    }
}
