#include "tools/PtyPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Identifies a directory entry (inode and change time, as an inode number may be
// reused at once), so a link someone else made since is left alone even when it
// points to the same device name.
QByteArray entryId(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(qulonglong(info.st_ino)) + ':' +
           QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + ':' +
           QByteArray::number(qlonglong(info.st_ctim.tv_nsec));
}

constexpr qsizetype MaxQueuedBytes = 1024 * 1024;
constexpr qsizetype StreamLowWater = 16 * 1024;
constexpr qsizetype WriteBurstBytes = 256 * 1024; // then let the event loop run

} // namespace

PtyPort::PtyPort(QObject *parent) : QObject(parent) {}

PtyPort::~PtyPort()
{
    close();
    removeLink();
}

bool PtyPort::open(const QString &linkPath)
{
    close();
    removeLink();

    const QFileInfo existing(linkPath);
    if (existing.exists())
        return false; // never replace someone's port mapping
    if (existing.isSymLink() && !QFile::remove(linkPath))
        return false;
    if (!QDir().mkpath(existing.absolutePath()))
        return false;

    termios settings{};
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&settings, B115200);
    cfsetospeed(&settings, B115200);
    if (::openpty(&m_master, &m_slave, nullptr, &settings, nullptr) != 0) {
        m_master = m_slave = -1;
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_device = QFile::decodeName(::ptsname(m_master));
    if (!QFile::link(m_device, linkPath)) {
        close();
        return false;
    }
    m_link = linkPath;
    m_linkId = entryId(linkPath);

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyPort::readable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyPort::writable);
    return true;
}

void PtyPort::close()
{
    // Deferred deletion, and not as a child: close() or the destructor may run
    // inside a notifier's own signal.
    for (QSocketNotifier *notifier : {m_readNotifier, m_writeNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->disconnect(this);
            notifier->setParent(nullptr);
            notifier->deleteLater();
        }
    }
    m_readNotifier = m_writeNotifier = nullptr;
    const bool wasOpen = m_master >= 0;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    m_out.clear();
    m_stream.clear();

    // The link stays but points nowhere for good: the pseudo-terminal's number may
    // soon belong to someone else's pseudo-terminal.
    if (wasOpen && !m_link.isEmpty() && entryId(m_link) == m_linkId && QFile::remove(m_link) &&
        QFile::link(QStringLiteral("/dev/null/gone"), m_link))
        m_linkId = entryId(m_link);
}

void PtyPort::removeLink()
{
    if (m_link.isEmpty())
        return;
    if (!m_linkId.isEmpty() && entryId(m_link) == m_linkId)
        QFile::remove(m_link);
    m_link.clear();
    m_linkId.clear();
}

void PtyPort::write(const QByteArray &bytes)
{
    if (!isOpen() || bytes.isEmpty())
        return;
    m_out.append(bytes.left(MaxQueuedBytes - m_out.size()));
    writable();
}

void PtyPort::setStream(const QByteArray &chunk)
{
    m_stream = chunk;
    if (isOpen() && !m_stream.isEmpty())
        writable();
}

void PtyPort::discardPending()
{
    m_out.clear();
    if (m_slave >= 0)
        ::tcflush(m_slave, TCIFLUSH);
}

void PtyPort::holdInput(bool held)
{
    if (m_readNotifier)
        m_readNotifier->setEnabled(!held);
}

void PtyPort::readable()
{
    char buffer[4096];
    const QPointer<PtyPort> self(this);
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            Q_EMIT received(QByteArray(buffer, int(n)));
            if (!self || !isOpen())
                return; // closed or destroyed by a receiver
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // End of file or a hard error: stop listening rather than spin on it.
        if (m_readNotifier)
            m_readNotifier->setEnabled(false);
        return;
    }
}

void PtyPort::writable()
{
    for (qsizetype written = 0; written < WriteBurstBytes;) {
        if (m_out.size() < StreamLowWater && !m_stream.isEmpty())
            m_out.append(m_stream);
        if (m_out.isEmpty())
            break;
        const ssize_t n = ::write(m_master, m_out.constData(), size_t(m_out.size()));
        if (n > 0) {
            m_out.remove(0, n);
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            m_out.clear(); // the line is broken: drop the output
        break;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_out.isEmpty());
}
