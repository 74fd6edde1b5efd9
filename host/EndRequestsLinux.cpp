#include "host/EndRequests.h"

#include "host/HostLog.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor; the notifier reads it on the
// program's own thread.
int g_writeEnd = -1;

// When the oldest request the program's thread has not yet taken in arrived
// (monotonic milliseconds), or 0.
std::atomic<long long> g_unheardSince{0};
static_assert(std::atomic<long long>::is_always_lock_free, "used in a signal handler");

// A request not taken in for this long means the program's thread is stuck:
// the next one ends the program as the signal would have without a handler.
constexpr long long kStuckMs = 2000;

long long NowMs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void onSignal(int number)
{
    const int savedErrno = errno;
    const long long now = NowMs();
    long long unheard = 0;
    if (!g_unheardSince.compare_exchange_strong(unheard, now) && now - unheard >= kStuckMs) {
        ::signal(number, SIG_DFL);
        ::raise(number);
    }
    const char byte = 1;
    if (g_writeEnd >= 0) {
        [[maybe_unused]] const auto n = ::write(g_writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

struct EndRequests::Impl
{
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[std::size(kSignals)] = {};
    bool installed = false;
};

EndRequests::EndRequests(QObject *parent) : QObject(parent), m_impl(std::make_unique<Impl>())
{
    if (g_writeEnd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_impl->fds) != 0) {
        qCWarning(lcHost) << "termination signals are not watched";
        return;
    }
    ::fcntl(m_impl->fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(m_impl->fds[1], F_SETFL, O_NONBLOCK);
    g_writeEnd = m_impl->fds[1];

    m_impl->notifier = std::make_unique<QSocketNotifier>(m_impl->fds[0], QSocketNotifier::Read);
    connect(m_impl->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[64];
        while (::read(m_impl->fds[0], buffer, sizeof buffer) > 0) {
        }
        g_unheardSince = 0;
        qCInfo(lcHost) << "asked to end by a termination signal";
        Q_EMIT requested();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &m_impl->previous[i]);
    m_impl->installed = true;
}

EndRequests::~EndRequests()
{
    if (m_impl->installed) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_impl->previous[i], nullptr);
        g_writeEnd = -1;
    }
    m_impl->notifier.reset();
    for (int fd : m_impl->fds) {
        if (fd >= 0)
            ::close(fd);
    }
}
