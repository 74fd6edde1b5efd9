/*
 * Sleeps in a nested event loop and tests the caller's condition after each wake-up. The
 * constructor ties the timer and the stop flag to the loop's quit, and wakeOn adds further signals
 * before until runs.
 */
#include "link/EventWait.h"

#include "link/AskedWaits.h"
#include "link/StopFlag.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

EventWait::EventWait(const StopFlag *stop) : m_stop(stop)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    if (m_stop)
        QObject::connect(m_stop, &StopFlag::raised, &m_loop, &QEventLoop::quit);
}

void EventWait::wakeFromAnyThread()
{
    // Queued, so a wake-up sent just before the loop starts is still delivered once it runs.
    QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
}

bool EventWait::until(int ms, const std::function<bool()> &ready)
{
    const QDeadlineTimer deadline(qMax(ms, 0), Qt::PreciseTimer);
    for (;;) {
        // Tested before the deadline and the stop flag, so a condition already met wins over both.
        if (ready())
            return true;
        if (deadline.hasExpired()) {
            AskedWaits::add(ms); // the time-out ran out
            return false;
        }
        if (isStopped(m_stop) || QCoreApplication::closingDown())
            return false;
        // At least 1 ms, since the remaining time can round down to 0.
        m_timer.start(int(qMax<qint64>(deadline.remainingTime(), 1)));
        // After QCoreApplication::exit() every new nested loop returns -1 at once;
        // give up then rather than spin until the deadline.
        const int code = m_loop.exec(QEventLoop::AllEvents);
        m_timer.stop();
        if (code == -1)
            return ready();
    }
}
