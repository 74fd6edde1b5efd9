#pragma once

#include "win32/SerialCommPort.h"

#include <functional>
#include <memory>
#include <string>

namespace win32 {

// How a serial port is opened and closed: the system's calls, or a stand-in.
class CommOpener
{
public:
    virtual ~CommOpener() = default;
    virtual CommOpened open(const std::wstring &device) = 0;
    virtual void close(CommHandle port) = 0;
};

// OpenCommPort and CloseCommPort.
std::shared_ptr<CommOpener> SystemCommOpener(unsigned long writeTimeoutMs);

// One open of a port on a thread of its own. Opening a Bluetooth serial link
// blocks while Windows calls the paired device: for many seconds when it is
// off or out of reach. ended runs on that thread as the open returns, unless
// the attempt was given up before; it must only post a wake-up.
class CommOpenAttempt
{
public:
    CommOpenAttempt(std::shared_ptr<CommOpener> opener, const std::wstring &device,
                    std::function<void()> ended = {});
    CommOpenAttempt(const CommOpenAttempt &) = delete;
    CommOpenAttempt &operator=(const CommOpenAttempt &) = delete;
    // Gives the attempt up unless taken: a port that opens later is closed.
    ~CommOpenAttempt();

    // Whether the open has returned, also after the attempt was given up.
    bool ended() const;
    // Waits at most ms for the open to return; true when it has.
    bool waitFor(unsigned long ms) const;
    // The open's result, the handle now the caller's. An open still running is
    // given up (TimedOut, no handle) and its port closed when it returns; so is
    // a second take.
    CommOpened take();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace win32
