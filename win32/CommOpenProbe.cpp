#include "win32/CommOpenProbe.h"

#include "win32/CommOpenAttempt.h"

#include <windows.h>

#include <memory>
#include <mutex>

namespace win32 {

namespace {

constexpr unsigned long kCancelWaitMs = 1000;

// Opens a port as it is, its line left as it was, and keeps the thread that
// opens it so that an open waiting on its device can be called off.
class ProbeOpener final : public CommOpener
{
public:
    CommOpened open(const std::wstring &device) override
    {
        HANDLE self = nullptr;
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self,
                        THREAD_TERMINATE, FALSE, 0);
        setOpening(self);
        CommOpened opened;
        HANDLE port = CreateFileW(CommDevicePath(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (port == INVALID_HANDLE_VALUE) {
            opened.systemError = GetLastError();
            opened.error = CommOpenErrorOf(opened.systemError);
        } else {
            opened.handle = port;
        }
        setOpening(nullptr);
        if (self)
            CloseHandle(self);
        return opened;
    }

    void close(CommHandle port) override { CloseHandle(static_cast<HANDLE>(port)); }

    // An open that waits on a device can be called off; one that cannot is
    // left to end by itself.
    void cancel()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_opening)
            CancelSynchronousIo(m_opening);
    }

private:
    void setOpening(HANDLE thread)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_opening = thread;
    }

    std::mutex m_mutex;
    HANDLE m_opening = nullptr; // the thread in the open, while it is in it
};

} // namespace

CommOpenTry TryOpenCommPort(const std::wstring &name, unsigned long boundMs)
{
    const auto opener = std::make_shared<ProbeOpener>();
    CommOpenAttempt attempt(opener, name);
    CommOpenTry result;
    if (!attempt.waitFor(boundMs)) {
        // Given up whatever the cancel does: a port it opens yet is closed.
        opener->cancel();
        attempt.waitFor(kCancelWaitMs);
        result.timedOut = true;
        result.error = CommOpenError::Other;
        result.systemError = WAIT_TIMEOUT;
        return result;
    }
    const CommOpened opened = attempt.take();
    if (opened.handle)
        opener->close(opened.handle);
    result.error = opened.error;
    result.systemError = opened.systemError;
    return result;
}

std::wstring SystemErrorText(unsigned long code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring result(text ? text : L"", length);
    if (text)
        LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' ||
                               result.back() == L' ' || result.back() == L'.'))
        result.pop_back();
    return result;
}

} // namespace win32
