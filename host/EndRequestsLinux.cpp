#include "host/EndRequests.h"

#include "host/HostLog.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor; the notifier reads it on the
// program's own thread.
int g_writeEnd = -1;

void onSignal(int)
{
    const int savedErrno = errno;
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
