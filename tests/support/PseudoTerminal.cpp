/*
 * Opens the master side of a pseudo-terminal and holds it until destruction.
 */
#include "PseudoTerminal.h"

#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0)
        return;
    // The far end can be opened only once granted and unlocked; a failure leaves m_master at -1,
    // so isOpen() is false.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || !::ptsname(master)) {
        ::close(master);
        return;
    }
    m_master = master;
    m_device = QString::fromLocal8Bit(::ptsname(master));
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_master >= 0)
        ::close(m_master);
}

bool PseudoTerminal::linkAs(const QString &link) const
{
    return isOpen() && QFile::link(m_device, link);
}
