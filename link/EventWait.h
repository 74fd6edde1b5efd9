#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

class StopFlag;

// Waits for a condition in a nested event loop, so window events keep flowing.
// The loop sleeps until one of the signals named with wakeOn(), its timer or the
// stop flag wakes it, then checks the condition again: no polling, no spinning.
class EventWait
{
public:
    explicit EventWait(const StopFlag *stop = nullptr);
    EventWait(const EventWait &) = delete;
    EventWait &operator=(const EventWait &) = delete;

    template <typename Sender, typename Signal> void wakeOn(const Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_loop, &QEventLoop::quit);
    }

    // Has ready() checked again; safe from any thread while the wait exists.
    void wakeFromAnyThread();

    // True as soon as ready() holds (it is checked first, then after every
    // wake-up); false when ms milliseconds pass or stop is raised before that.
    bool until(int ms, const std::function<bool()> &ready);

private:
    QEventLoop m_loop;
    QTimer m_timer;
    const StopFlag *m_stop;
};
