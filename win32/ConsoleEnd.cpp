/*
 * Passes the console's end events to one callback held in an atomic pointer, because the system
 * runs the handler on a thread of its own.
 */
#include "win32/ConsoleEnd.h"

#include <windows.h>

#include <atomic>

namespace win32 {
namespace {

std::atomic<void (*)()> g_onEnd{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    void (*onEnd)() = g_onEnd.load();
    if (!onEnd)
        return FALSE;
    onEnd();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE); // the program's own end (or the system) ends this thread
    return TRUE;
}

} // namespace

void WatchConsoleEnd(void (*onEnd)())
{
    // The old pointer tells whether the handler is registered already, so swapping one callback
    // for another does not register it twice.
    const bool watching = g_onEnd.exchange(onEnd) != nullptr;
    if (onEnd && !watching)
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    else if (!onEnd && watching)
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

} // namespace win32
