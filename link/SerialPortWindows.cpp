#include "link/SerialPortDevice.h"

#include "link/EventWait.h"
#include "link/LinkLimits.h"
#include "link/StopFlag.h"
#include "win32/CommOpenAttempt.h"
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
    case win32::CommOpenError::TimedOut:
        return SerialOpenError::TimedOut;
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

    bool open(const QString &device, const StopFlag *stop) override
    {
        close();
        // A port whose last open never returned is not asked again while that
        // open still waits: it would only wait beside it.
        if (m_stalled && m_stalledDevice == device && !m_stalled->ended()) {
            m_openError = SerialOpenError::TimedOut;
            m_errorString = QStringLiteral("%1 has still not opened").arg(device);
            return false;
        }
        m_stalled.reset();
        // The open runs on a thread of its own (a Bluetooth link may keep it for
        // many seconds) while this thread's events keep flowing.
        EventWait wait(stop);
        auto attempt = std::make_unique<win32::CommOpenAttempt>(
            m_opener, device.toStdWString(), [&wait] { wait.wakeFromAnyThread(); });
        wait.until(SerialOpenBoundMs, [&attempt] { return attempt->ended(); });
        const win32::CommOpened opened = attempt->take(); // no wake-up after this
        m_openError = OpenErrorOf(opened.error);
        if (opened.error == win32::CommOpenError::TimedOut) {
            m_stalled = std::move(attempt);
            m_stalledDevice = device;
            m_errorString =
                QStringLiteral("%1 did not open within %2 ms").arg(device).arg(SerialOpenBoundMs);
            if (isStopped(stop))
                m_openError = SerialOpenError::Other;
            return false;
        }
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

    std::shared_ptr<win32::CommOpener> m_opener = win32::SystemCommOpener(SerialWriteTimeoutMs);
    std::unique_ptr<win32::CommOpenAttempt> m_stalled; // the last open given up
    QString m_stalledDevice;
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
