#pragma once

#include <QtGlobal>

// A TCP port on 127.0.0.1 that nothing listens on, for as long as the object
// lives: a socket is bound to it but never listens, so a connection there is
// refused and no other program (a test running beside this one) can take it.
class ClosedPort
{
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    quint16 port() const { return m_port; } // 0 when none could be bound

private:
    int m_fd = -1;
    quint16 m_port = 0;
};
