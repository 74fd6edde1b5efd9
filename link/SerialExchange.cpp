#include "link/SerialExchange.h"

#include "link/SerialOpenNote.h"
#include "link/SerialPortDevice.h"

#include "link/Commands.h"
#include "link/DelayMs.h"
#include "link/LinkLimits.h"
#include "link/LinkLog.h"
#include "link/LinkText.h"
#include "link/StopFlag.h"

#include <QFileInfo>

namespace {

// The device itself rather than a link to it (ports/COM5 -> /dev/ttyUSB0): the
// lock that tells serial programs a port is taken is named after what is opened,
// so only the device's own name meets the lock of another program using it.
QString SystemDeviceName(const QString &device)
{
#ifdef Q_OS_UNIX
    const QString target = QFileInfo(device).canonicalFilePath();
    return target.isEmpty() ? device : target;
#else
    return device; // \\.\COM<N> is not a file
#endif
}

} // namespace

SerialExchange::SerialExchange(SerialPortDevice &VaCom, std::function<QString(int)> deviceForPort,
                               const StopFlag *stop)
    : Exchange(stop), m_port(VaCom), m_deviceForPort(std::move(deviceForPort))
{
}

void SerialExchange::closePort()
{
    if (!m_port.isOpen())
        return;
    m_port.close();
    DelayMs(SerialClosePauseMs, m_stop);
}

void SerialExchange::note(const QString &line)
{
    if (m_openNotes && !m_openNotes->contains(line))
        m_openNotes->append(line);
}

// Why the port would not open, once each, for whoever asked to be told. A
// port that is not there is named with those that are.
void SerialExchange::noteOpenFailure(int ComPortNo, const QString &device)
{
    const SerialOpenError error = device.isEmpty() ? SerialOpenError::NotFound : m_port.openError();
    if (device.isEmpty())
        qCDebug(lcLink) << "serial: no device for port" << ComPortNo;
    else
        qCDebug(lcLink) << "serial: cannot open" << device << m_port.errorString();
    if (!m_openNotes || isStopped(m_stop))
        return;
    if (!device.isEmpty()) {
        for (const QString &line : SerialOpenNotes(device, error))
            note(line);
    }
    if (error == SerialOpenError::NotFound && m_missingNote) {
        const QString missing = m_missingNote(ComPortNo);
        if (!missing.isEmpty())
            note(missing);
    }
}

QString SerialExchange::send(const QString &CmdStr, int Count)
{
    const int ComPortNo = m_portNo;
    m_writes = 0;
    closePort();
    if (isStopped(m_stop))
        return {};
    const QString device = m_deviceForPort ? m_deviceForPort(ComPortNo) : QString();
    if (device.isEmpty()) {
        noteOpenFailure(ComPortNo, device);
        return {};
    }

    // Raised when the program closes or the device goes away: every wait of this
    // exchange ends at once, and the port is closed below.
    StopFlag abort;
    if (m_stop)
        QObject::connect(m_stop, &StopFlag::raised, &abort, &StopFlag::raise);
    QObject::connect(&m_port, &SerialPortDevice::deviceLost, &abort, &StopFlag::raise);

    if (!m_port.open(SystemDeviceName(device), m_stop)) {
        noteOpenFailure(ComPortNo, device);
        return {};
    }

    const QString expected = CmdStr.left(CmdStr.size() - 1);
    const QByteArray bytes = SerialBytes(CmdStr);
    QString reply;
    int i = 0;
    do {
        if (abort.isRaised())
            break;
        m_port.write(bytes, &abort);
        ++m_writes;
        DelayMs(SerialReadPauseMs, &abort);
        if (abort.isRaised() && !isStopped(m_stop))
            break; // the device is gone: keep the last reply
        reply = SerialText(m_port.readWaiting(MaxReplyBytes)); // replaces the previous reply
        ++i;
    } while (!ReplyContains(reply, expected) && i <= Count);

    if (abort.isRaised() && !isStopped(m_stop))
        qCDebug(lcLink) << "serial: device lost:" << device << m_port.errorString();
    closePort();
    return reply;
}
