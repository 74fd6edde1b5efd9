// The serial port's device path and what a failed open is taken for. Wine
// grants a second open of a port another program holds, so the refusal Windows
// gives (ERROR_ACCESS_DENIED) is checked through its mapping alone.
#include "Check.h"

#include "win32/CommOpenAttempt.h"
#include "win32/SerialCommPort.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct PathRow
{
    const char *name;
    std::wstring port;
    std::wstring path;
};

struct ErrorRow
{
    const char *name;
    DWORD systemError;
    win32::CommOpenError error;
};

// Stands in for the system's open: it returns what it was told to, once let
// go (as a Bluetooth link's open returns when the call to its device ends),
// and counts what is closed.
class StandInOpener final : public win32::CommOpener
{
public:
    explicit StandInOpener(win32::CommOpened result, bool held) : m_result(result), m_held(held) {}

    win32::CommOpened open(const std::wstring &) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_opens;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_held; });
        return m_result;
    }
    void close(win32::CommHandle port) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closed.push_back(port);
        m_changed.notify_all();
    }

    void letGo()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    // Waits (on the stand-in's own events) until count handles were closed.
    std::vector<win32::CommHandle> closedOnceThere(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(30),
                           [&] { return m_closed.size() >= count; });
        return m_closed;
    }
    std::vector<win32::CommHandle> closed()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }
    bool waitForOpen()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_opens > 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    win32::CommOpened m_result;
    bool m_held;
    int m_opens = 0;
    std::vector<win32::CommHandle> m_closed;
};

win32::CommHandle FakeHandle()
{
    static int port;
    return &port;
}

win32::CommOpened Opened()
{
    win32::CommOpened opened;
    opened.handle = FakeHandle();
    return opened;
}

win32::CommOpened NotThere()
{
    win32::CommOpened opened;
    opened.error = win32::CommOpenError::NotFound;
    opened.systemError = ERROR_FILE_NOT_FOUND;
    return opened;
}

// An open that returns: its result is the caller's, and the caller is told.
void AttemptThatEnds(const char *name, const win32::CommOpened &result)
{
    auto opener = std::make_shared<StandInOpener>(result, false);
    int told = 0;
    std::mutex toldMutex;
    {
        win32::CommOpenAttempt attempt(opener, L"\\\\.\\COM7", [&] {
            const std::lock_guard<std::mutex> lock(toldMutex);
            ++told;
        });
        CHECK_EQ(name, attempt.waitFor(30000), true);
        CHECK_EQ(name, attempt.ended(), true);
        const win32::CommOpened taken = attempt.take();
        CHECK_EQ(name, taken.handle == result.handle, true);
        CHECK_EQ(name, int(taken.error), int(result.error));
        CHECK_EQ(name, int(taken.systemError), int(result.systemError));
    }
    CHECK_EQ(name, told, 1);
    CHECK_EQ(name, int(opener->closed().size()), 0); // taken: the caller closes it
}

// An open that does not return while the caller waits (a Bluetooth link whose
// device is off): given up, the caller is not told, and the port that opens
// later is closed, once.
void AttemptGivenUp(const char *name, const win32::CommOpened &late, std::size_t closedLater)
{
    auto opener = std::make_shared<StandInOpener>(late, true);
    bool told = false;
    {
        win32::CommOpenAttempt attempt(opener, L"\\\\.\\COM7", [&] { told = true; });
        CHECK_EQ(name, opener->waitForOpen(), true);
        CHECK_EQ(name, attempt.waitFor(50), false);
        CHECK_EQ(name, attempt.ended(), false);
        const win32::CommOpened taken = attempt.take();
        CHECK_EQ(name, taken.handle == nullptr, true);
        CHECK_EQ(name, int(taken.error), int(win32::CommOpenError::TimedOut));
        opener->letGo();
        CHECK_EQ(name, attempt.waitFor(30000), true); // ended, for whoever asks again
        CHECK_EQ(name, attempt.take().handle == nullptr, true);
    }
    CHECK_EQ(name, opener->closedOnceThere(closedLater).size(), closedLater);
    CHECK_EQ(name, told, false);
}

} // namespace

void CommCases()
{
    const PathRow paths[] = {
        {"one digit", L"COM5", L"\\\\.\\COM5"},
        {"two digits", L"COM12", L"\\\\.\\COM12"},
        {"three digits", L"COM256", L"\\\\.\\COM256"},
        {"already a device path", L"\\\\.\\COM10", L"\\\\.\\COM10"},
    };
    for (const PathRow &row : paths)
        CHECK_EQ(row.name, win32::CommDevicePath(row.port), row.path);

    using win32::CommOpenError;
    const ErrorRow errors[] = {
        {"held by another program", ERROR_ACCESS_DENIED, CommOpenError::Refused},
        {"shared use refused", ERROR_SHARING_VIOLATION, CommOpenError::Refused},
        {"no such port", ERROR_FILE_NOT_FOUND, CommOpenError::NotFound},
        {"no such device path", ERROR_PATH_NOT_FOUND, CommOpenError::NotFound},
        {"device failed", ERROR_GEN_FAILURE, CommOpenError::Other},
        {"device busy", ERROR_BUSY, CommOpenError::Other},
    };
    for (const ErrorRow &row : errors)
        CHECK_EQ(row.name, int(win32::CommOpenErrorOf(row.systemError)), int(row.error));

    AttemptThatEnds("an open that returns at once", Opened());
    AttemptThatEnds("an absent port", NotThere());
    AttemptGivenUp("given up, the port opens later", Opened(), 1);
    AttemptGivenUp("given up, the open fails later", NotThere(), 0);

    // Ended but never taken: the attempt closes what it opened.
    auto opener = std::make_shared<StandInOpener>(Opened(), false);
    {
        win32::CommOpenAttempt attempt(opener, L"\\\\.\\COM7");
        CHECK_EQ("never taken", attempt.waitFor(30000), true);
    }
    CHECK_EQ("never taken", int(opener->closed().size()), 1);
}
