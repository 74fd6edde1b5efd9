#include "link/SerialPortDevice.h"

#include "link/LinkLimits.h"
#include "link/StopFlag.h"
#include "win32/SerialCommPort.h"

#include <QTimer>

namespace {

// How often an open port is asked whether its device is still there.
constexpr int AliveCheckMs = 10;

SerialOpenError OpenErrorOf(win32::CommOpenError error)
{
    switch (error) {
    case win32::CommOpenError::None:
        return SerialOpenError::None;
    case win32::CommOpenError::Refused:
        return SerialOpenError::Refused;
    case win32::CommOpenError::NotFound:
        return SerialOpenError::NotFound;
    case win32::CommOpenError::Other:
        break;
    }
    return SerialOpenError::Other;
}

// The serial port through the Win32 communications API. Writes block for at
// most SerialWriteTimeoutMs; reads never block. Nothing signals a device that
// goes away, so a short timer asks while the port is open.
class WindowsSerialPortDevice final : public SerialPortDevice
{
public:
    WindowsSerialPortDevice()
    {
        m_aliveCheck.setInterval(AliveCheckMs);
        connect(&m_aliveCheck, &QTimer::timeout, this, [this] {
            if (m_handle && !win32::CommPortAlive(m_handle))
                lost(QStringLiteral("The device is gone"));
        });
    }
    ~WindowsSerialPortDevice() override { close(); }

    bool open(const QString &device) override
    {
        close();
        const win32::CommOpened opened =
            win32::OpenCommPort(device.toStdWString(), SerialWriteTimeoutMs);
        m_openError = OpenErrorOf(opened.error);
        if (!opened.handle) {
            m_errorString = QStringLiteral("Cannot open %1 (system error %2)")
                                .arg(device)
                                .arg(opened.systemError);
            return false;
        }
        m_handle = opened.handle;
        m_errorString.clear();
        m_aliveCheck.start();
        return true;
    }
    bool isOpen() const override { return m_handle != nullptr; }
    void close() override
    {
        m_aliveCheck.stop();
        win32::CloseCommPort(m_handle);
        m_handle = nullptr;
    }
    SerialOpenError openError() const override { return m_openError; }
    QString errorString() const override { return m_errorString; }

    void write(const QByteArray &bytes, const StopFlag *abort) override
    {
        if (!m_handle || isStopped(abort))
            return;
        if (!win32::WriteCommPort(m_handle, bytes.toStdString()))
            lost(QStringLiteral("The write failed"));
    }

    QByteArray readWaiting(qint64 maxBytes) override
    {
        std::string bytes;
        if (m_handle && !win32::ReadCommWaiting(m_handle, bytes, std::size_t(maxBytes)))
            lost(QStringLiteral("The read failed"));
        return QByteArray::fromStdString(bytes);
    }

private:
    void lost(const QString &why)
    {
        m_errorString = why;
        Q_EMIT deviceLost();
    }

    win32::CommHandle m_handle = nullptr;
    SerialOpenError m_openError = SerialOpenError::None;
    QString m_errorString;
    QTimer m_aliveCheck;
};

} // namespace

std::unique_ptr<SerialPortDevice> MakeSerialPortDevice()
{
    return std::make_unique<WindowsSerialPortDevice>();
}
