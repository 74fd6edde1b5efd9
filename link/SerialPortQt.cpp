#include "link/SerialPortDevice.h"

#include "host/PortEntryCheck.h"
#include "link/EventWait.h"
#include "link/LinkLog.h"
#include "link/LinkLimits.h"

#include <QSerialPort>

namespace {

// Errors after which the device is gone. Qt reports them again and again while
// the port stays open.
bool IsDeviceLost(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::ReadError || error == QSerialPort::ResourceError ||
           error == QSerialPort::WriteError;
}

SerialOpenError OpenErrorOf(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError:
        return SerialOpenError::None;
    case QSerialPort::PermissionError: // Qt's word for both refused and locked
        return SerialOpenError::Refused;
    case QSerialPort::DeviceNotFoundError:
        return SerialOpenError::NotFound;
    default:
        return SerialOpenError::Other;
    }
}

// The serial port through Qt Serial Port.
class QtSerialPortDevice final : public SerialPortDevice
{
public:
    QtSerialPortDevice()
    {
        m_port.setBaudRate(QSerialPort::Baud115200);
        m_port.setDataBits(QSerialPort::Data8);
        m_port.setParity(QSerialPort::NoParity);
        m_port.setStopBits(QSerialPort::OneStop);
        m_port.setFlowControl(QSerialPort::NoFlowControl);
        m_port.setReadBufferSize(MaxReplyBytes);
        connect(&m_port, &QSerialPort::errorOccurred, this,
                [this](QSerialPort::SerialPortError error) {
                    if (IsDeviceLost(error))
                        Q_EMIT deviceLost();
                });
    }

    bool open(const QString &device) override
    {
        m_port.setPortName(device);
        m_port.setReadBufferSize(MaxReplyBytes);
        if (!m_port.open(QIODevice::ReadWrite)) {
            m_openError = OpenErrorOf(m_port.error());
            return false;
        }
        // The name was checked before the open; the descriptor is checked after
        // it, for a device swapped in between.
        if (!IsSerialPortHandle(int(m_port.handle()))) {
            qCDebug(lcLink) << "serial: not a serial port:" << device;
            m_port.close();
            m_openError = SerialOpenError::Other;
            return false;
        }
        m_openError = SerialOpenError::None;
        // A pseudo-terminal refuses the modem lines; that does not fail the open.
        m_port.setDataTerminalReady(false);
        m_port.setRequestToSend(false);
        return true;
    }
    bool isOpen() const override { return m_port.isOpen(); }
    void close() override { m_port.close(); }
    SerialOpenError openError() const override { return m_openError; }
    QString errorString() const override { return m_port.errorString(); }

    void write(const QByteArray &bytes, const StopFlag *abort) override
    {
        if (!m_port.isOpen())
            return;
        m_port.write(bytes);
        m_port.flush(); // hands the bytes over now, not on the next pass of the event loop
        EventWait wait(abort);
        wait.wakeOn(&m_port, &QSerialPort::bytesWritten);
        wait.until(SerialWriteTimeoutMs,
                   [this] { return !m_port.isOpen() || m_port.bytesToWrite() == 0; });
    }

    QByteArray readWaiting(qint64 maxBytes) override
    {
        if (!m_port.isOpen())
            return {};
        // Pulls what the kernel holds. With nothing pending it reports a time-out,
        // which is not a failure.
        m_port.waitForReadyRead(0);
        if (m_port.error() == QSerialPort::TimeoutError)
            m_port.clearError();
        return m_port.read(maxBytes);
    }

private:
    QSerialPort m_port;
    SerialOpenError m_openError = SerialOpenError::None;
};

} // namespace

std::unique_ptr<SerialPortDevice> MakeSerialPortDevice()
{
    return std::make_unique<QtSerialPortDevice>();
}
