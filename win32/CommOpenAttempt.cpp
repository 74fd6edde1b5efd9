#include "win32/CommOpenAttempt.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace win32 {

namespace {

class SystemOpener final : public CommOpener
{
public:
    explicit SystemOpener(unsigned long writeTimeoutMs) : m_writeTimeoutMs(writeTimeoutMs) {}
    CommOpened open(const std::wstring &device) override
    {
        return OpenCommPort(device, m_writeTimeoutMs);
    }
    void close(CommHandle port) override { CloseCommPort(port); }

private:
    unsigned long m_writeTimeoutMs;
};

} // namespace

std::shared_ptr<CommOpener> SystemCommOpener(unsigned long writeTimeoutMs)
{
    return std::make_shared<SystemOpener>(writeTimeoutMs);
}

// Shared by the attempt and its thread; whichever comes second decides what
// becomes of the port.
struct CommOpenAttempt::State
{
    std::shared_ptr<CommOpener> opener;
    std::function<void()> ended;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool done = false;    // the open returned; result holds it unless settled before
    bool settled = false; // taken or given up: the attempt wants nothing more
    CommOpened result;

    void finish(const CommOpened &opened)
    {
        std::unique_lock<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
        if (settled) {
            lock.unlock();
            if (opened.handle)
                opener->close(opened.handle);
            return;
        }
        result = opened;
        // Under the lock, so that it never runs once the attempt is settled.
        if (ended)
            ended();
    }
};

CommOpenAttempt::CommOpenAttempt(std::shared_ptr<CommOpener> opener, const std::wstring &device,
                                 std::function<void()> ended)
    : m_state(std::make_shared<State>())
{
    m_state->opener = std::move(opener);
    m_state->ended = std::move(ended);
    try {
        std::thread([state = m_state, device] {
            state->finish(state->opener->open(device));
        }).detach();
    } catch (const std::system_error &) {
        // No thread to spare: open here, as before there were threads for it.
        m_state->finish(m_state->opener->open(device));
    }
}

CommOpenAttempt::~CommOpenAttempt()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (m_state->settled)
        return;
    m_state->settled = true;
    const CommHandle unclaimed = m_state->done ? m_state->result.handle : nullptr;
    lock.unlock();
    if (unclaimed)
        m_state->opener->close(unclaimed);
}

bool CommOpenAttempt::ended() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->done;
}

bool CommOpenAttempt::waitFor(unsigned long ms) const
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->changed.wait_for(lock, std::chrono::milliseconds(ms),
                                     [this] { return m_state->done; });
}

CommOpened CommOpenAttempt::take()
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    const bool first = !m_state->settled;
    m_state->settled = true;
    if (m_state->done && first)
        return m_state->result;
    CommOpened givenUp;
    givenUp.error = CommOpenError::TimedOut;
    return givenUp;
}

} // namespace win32
