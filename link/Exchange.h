#pragma once

#include <QString>

class StopFlag;

// One transport to the controller (serial, TCP or UDP): a command sent with its
// retry budget, and the presence probe built on it. Every wait runs in a nested
// event loop, so a window stays responsive; a raised stop flag ends an exchange
// at once. Errors are dropped: the caller sees what was read, usually nothing.
class Exchange
{
public:
    virtual ~Exchange() = default;
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;

    // Sends CmdStr at most Count + 1 times, until the transport's stop rule holds
    // (serial: the reply contains CmdStr without its last character; TCP and
    // UDP: any reply). Returns the last reply.
    virtual QString send(const QString &CmdStr, int Count) = 0;

    // Whether a controller answers "KWGv!": one exchange, and a second one when
    // the first went unanswered.
    bool isActive();

    // How many times the last send() put its command on the wire.
    int writeCount() const { return m_writes; }

protected:
    explicit Exchange(const StopFlag *stop) : m_stop(stop) {}

    const StopFlag *m_stop;
    int m_writes = 0;
};
