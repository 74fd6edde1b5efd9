#include "link/SerialExchange.h"

#include "link/SerialOpenNote.h"

#include "link/Commands.h"
#include "link/DelayMs.h"
#include "link/EventWait.h"
#include "link/LinkLimits.h"
#include "link/LinkLog.h"
#include "link/LinkText.h"
#include "link/StopFlag.h"

#include <QFileInfo>
#include <QSerialPort>

#ifndef Q_OS_WIN
#include "host/PortEntryCheck.h"
#endif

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

// Whether what was opened is a serial port: the name was checked before the
// open, the descriptor is checked after it, for a device swapped in between.
bool OpenedSerialPort(QSerialPort &port)
{
#ifndef Q_OS_WIN
    return IsSerialPortHandle(int(port.handle()));
#else
    Q_UNUSED(port);
    return true; // \\.\COM<N> names a serial port
#endif
}

// Errors after which the device is gone (a pseudo-terminal's master closed, a USB
// adapter pulled). Qt reports them again and again while the port stays open.
bool deviceLost(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::ReadError || error == QSerialPort::ResourceError ||
           error == QSerialPort::WriteError;
}

// Writes the bytes and waits until the driver has taken them, at most 1000 ms.
// A closed port drops the write, as the exchange expects.
void writeAll(QSerialPort &port, const QByteArray &bytes, const StopFlag *abort)
{
    if (!port.isOpen())
        return;
    port.write(bytes);
    port.flush(); // hands the bytes over now, not on the next pass of the event loop
    EventWait wait(abort);
    wait.wakeOn(&port, &QSerialPort::bytesWritten);
    wait.until(SerialWriteTimeoutMs, [&] { return !port.isOpen() || port.bytesToWrite() == 0; });
}

// Every byte waiting at this moment, without waiting for more. The read buffer
// limit keeps one read within MaxReplyBytes.
QString readWaiting(QSerialPort &port)
{
    if (!port.isOpen())
        return {};
    // Pulls what the kernel holds. With nothing pending it reports a time-out,
    // which is not a failure.
    port.waitForReadyRead(0);
    if (port.error() == QSerialPort::TimeoutError)
        port.clearError();
    return SerialText(port.read(MaxReplyBytes));
}

} // namespace

void ConfigureVaCom(QSerialPort &port)
{
    port.setBaudRate(QSerialPort::Baud115200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.setReadBufferSize(MaxReplyBytes);
}

SerialExchange::SerialExchange(QSerialPort &VaCom, std::function<QString(int)> deviceForPort,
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

QString SerialExchange::send(const QString &CmdStr, int Count)
{
    const int ComPortNo = m_portNo;
    m_writes = 0;
    closePort();
    if (isStopped(m_stop))
        return {};
    const QString device = m_deviceForPort ? m_deviceForPort(ComPortNo) : QString();
    if (device.isEmpty()) {
        qCDebug(lcLink) << "serial: no device for port" << ComPortNo;
        return {};
    }

    // Raised when the program closes or the device goes away: every wait of this
    // exchange ends at once, and the port is closed below.
    StopFlag abort;
    if (m_stop)
        QObject::connect(m_stop, &StopFlag::raised, &abort, &StopFlag::raise);
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &abort,
                     [&abort](QSerialPort::SerialPortError error) {
                         if (deviceLost(error))
                             abort.raise();
                     });

    m_port.setPortName(SystemDeviceName(device));
    m_port.setReadBufferSize(MaxReplyBytes);
    if (!m_port.open(QIODevice::ReadWrite)) {
        qCDebug(lcLink) << "serial: cannot open" << device << m_port.errorString();
        const QStringList notes =
            m_openNotes ? SerialOpenNotes(device, m_port.error()) : QStringList();
        for (const QString &note : notes) {
            if (!m_openNotes->contains(note))
                m_openNotes->append(note);
        }
        return {};
    }
    if (!OpenedSerialPort(m_port)) {
        qCDebug(lcLink) << "serial: not a serial port:" << device;
        m_port.close();
        return {};
    }
    // A pseudo-terminal refuses the modem lines; that does not fail the open.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(false);

    const QString expected = CmdStr.left(CmdStr.size() - 1);
    const QByteArray bytes = SerialBytes(CmdStr);
    QString reply;
    int i = 0;
    do {
        if (abort.isRaised())
            break;
        writeAll(m_port, bytes, &abort);
        ++m_writes;
        DelayMs(SerialReadPauseMs, &abort);
        if (abort.isRaised() && !isStopped(m_stop))
            break;                   // the device is gone: keep the last reply
        reply = readWaiting(m_port); // replaces the previous reply
        ++i;
    } while (!ReplyContains(reply, expected) && i <= Count);

    if (abort.isRaised() && !isStopped(m_stop))
        qCDebug(lcLink) << "serial: device lost:" << device << m_port.errorString();
    closePort();
    return reply;
}
