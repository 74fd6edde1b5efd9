#include "host/EndRequests.h"

#include <QMetaObject>

#include <qt_windows.h>

#include <atomic>

namespace {

// A windowed program learns of a logout or shutdown through its window
// messages, which Qt turns into the session's commit-data request; only a
// console (Ctrl+C, a closed console window) needs this handler.
std::atomic<EndRequests *> g_watcher{nullptr};

BOOL WINAPI onConsoleEvent(DWORD)
{
    if (EndRequests *watcher = g_watcher.load())
        QMetaObject::invokeMethod(watcher, &EndRequests::requested, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

struct EndRequests::Impl
{
};

EndRequests::EndRequests(QObject *parent) : QObject(parent), m_impl(std::make_unique<Impl>())
{
    g_watcher = this;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

EndRequests::~EndRequests()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    g_watcher = nullptr;
}
