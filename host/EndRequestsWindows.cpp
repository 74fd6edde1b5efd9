#include "host/EndRequests.h"

#include "win32/ConsoleEnd.h"

#include <QMetaObject>

#include <atomic>

namespace {

// A windowed program learns of a logout or shutdown through its window
// messages, which Qt turns into the session's commit-data request and a Quit;
// only a console (Ctrl+C, a closed console window) needs this watcher.
std::atomic<EndRequests *> g_watcher{nullptr};

void onConsoleEnd()
{
    if (EndRequests *watcher = g_watcher.load())
        QMetaObject::invokeMethod(watcher, &EndRequests::requested, Qt::QueuedConnection);
}

} // namespace

struct EndRequests::Impl
{
};

EndRequests::EndRequests(QObject *parent) : QObject(parent), m_impl(std::make_unique<Impl>())
{
    g_watcher = this;
    win32::WatchConsoleEnd(onConsoleEnd);
}

EndRequests::~EndRequests()
{
    win32::WatchConsoleEnd(nullptr);
    g_watcher = nullptr;
}
