#include "link/SerialPortDevice.h"

#include "host/PortEntryCheck.h"
#include "host/SerialLockFiles.h"
#include "link/EventWait.h"
#include "link/LinkLimits.h"
#include "link/LinkLog.h"
#include "link/StopFlag.h"

#include <QSerialPort>
#include <QThread>

#include <mutex>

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

std::unique_ptr<QSerialPort> NewPort()
{
    auto port = std::make_unique<QSerialPort>();
    port->setBaudRate(QSerialPort::Baud115200);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setReadBufferSize(MaxReplyBytes);
    return port;
}

struct OpenResult
{
    SerialOpenError error = SerialOpenError::Other;
    QString why;
};

// The open itself, on the opening thread.
OpenResult OpenHere(QSerialPort &port, const QString &device)
{
    // Qt reads its lock file by name before it opens the device: a named pipe
    // planted there would hold the open for ever, so the lock files come first.
    const PlantedLockFile planted = FindPlantedLockFile(device);
    if (planted.found())
        return {SerialOpenError::LockFileNotAFile, planted.line()};
    port.setPortName(device);
    if (!port.open(QIODevice::ReadWrite))
        return {OpenErrorOf(port.error()), port.errorString()};
    // The name was checked before the open; the descriptor is checked after
    // it, for a device swapped in between.
    if (!IsSerialPortHandle(int(port.handle()))) {
        port.close();
        return {SerialOpenError::Other, QStringLiteral("%1 is not a serial port").arg(device)};
    }
    // A pseudo-terminal refuses the modem lines; that does not fail the open.
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    return {SerialOpenError::None, {}};
}

// One open, shared by the caller and the opening thread. Whoever comes last
// decides what becomes of the port: the caller takes it back, or, when the
// caller has given up, the thread deletes it.
struct OpenJob
{
    std::mutex mutex;
    bool done = false;      // the open returned
    bool abandoned = false; // the caller gave up before that
    OpenResult result;
};

// The serial port through Qt Serial Port, opened on a thread of its own and
// used on the caller's after that.
class QtSerialPortDevice final : public SerialPortDevice
{
public:
    ~QtSerialPortDevice() override { close(); }

    bool open(const QString &device, const StopFlag *stop) override
    {
        close();
        m_port.reset();
        // A device whose last open never returned is not asked again while that
        // open still waits: it would only wait beside it.
        if (m_stalled && m_stalledDevice == device && !IsDone(*m_stalled)) {
            m_openError = SerialOpenError::TimedOut;
            m_errorString = QStringLiteral("%1 has still not opened").arg(device);
            return false;
        }
        m_stalled.reset();
        auto job = std::make_shared<OpenJob>();
        QSerialPort *const port = NewPort().release();
        QThread *const home = QThread::currentThread();
        QThread *const opener = QThread::create([job, port, device, home] {
            const OpenResult result = OpenHere(*port, device);
            const std::lock_guard<std::mutex> lock(job->mutex);
            job->done = true;
            if (job->abandoned) {
                delete port; // closes it, on the thread it lives on
                return;
            }
            job->result = result;
            port->moveToThread(home);
        });
        port->moveToThread(opener);

        EventWait wait(stop);
        wait.wakeOn(opener, &QThread::finished);
        opener->start();
        if (!wait.until(SerialOpenBoundMs, [&job] { return IsDone(*job); }) && giveUp(*job)) {
            // The thread may never return; its object goes when it does.
            connect(opener, &QThread::finished, opener, &QObject::deleteLater);
            m_stalled = job;
            m_stalledDevice = device;
            m_openError = isStopped(stop) ? SerialOpenError::Other : SerialOpenError::TimedOut;
            m_errorString =
                QStringLiteral("%1 did not open within %2 ms").arg(device).arg(SerialOpenBoundMs);
            qCDebug(lcLink) << "serial: open given up:" << device;
            return false;
        }
        opener->wait(); // it has handed the port back and is ending
        delete opener;
        m_port.reset(port);
        connect(port, &QSerialPort::errorOccurred, this,
                [this](QSerialPort::SerialPortError error) {
                    if (IsDeviceLost(error))
                        Q_EMIT deviceLost();
                });
        m_openError = job->result.error;
        m_errorString = job->result.why;
        if (m_openError != SerialOpenError::None)
            qCDebug(lcLink) << "serial: cannot open" << device << m_errorString;
        return m_openError == SerialOpenError::None;
    }
    bool isOpen() const override { return m_port && m_port->isOpen(); }
    void close() override
    {
        if (m_port)
            m_port->close();
    }
    SerialOpenError openError() const override { return m_openError; }
    QString errorString() const override
    {
        return m_port && m_openError == SerialOpenError::None ? m_port->errorString()
                                                              : m_errorString;
    }

    void write(const QByteArray &bytes, const StopFlag *abort) override
    {
        if (!isOpen())
            return;
        m_port->write(bytes);
        m_port->flush(); // hands the bytes over now, not on the next pass of the event loop
        EventWait wait(abort);
        wait.wakeOn(m_port.get(), &QSerialPort::bytesWritten);
        wait.until(SerialWriteTimeoutMs,
                   [this] { return !m_port->isOpen() || m_port->bytesToWrite() == 0; });
    }

    QByteArray readWaiting(qint64 maxBytes) override
    {
        if (!isOpen())
            return {};
        // Pulls what the kernel holds. With nothing pending it reports a time-out,
        // which is not a failure.
        m_port->waitForReadyRead(0);
        if (m_port->error() == QSerialPort::TimeoutError)
            m_port->clearError();
        return m_port->read(maxBytes);
    }

private:
    static bool IsDone(OpenJob &job)
    {
        const std::lock_guard<std::mutex> lock(job.mutex);
        return job.done;
    }
    // Leaves the open to its thread unless it ended meanwhile; true when left.
    static bool giveUp(OpenJob &job)
    {
        const std::lock_guard<std::mutex> lock(job.mutex);
        job.abandoned = !job.done;
        return job.abandoned;
    }

    std::unique_ptr<QSerialPort> m_port; // on this thread; none before the first open
    std::shared_ptr<OpenJob> m_stalled;  // the last open given up, while it may still wait
    QString m_stalledDevice;
    SerialOpenError m_openError = SerialOpenError::None;
    QString m_errorString;
};

} // namespace

std::unique_ptr<SerialPortDevice> MakeSerialPortDevice()
{
    return std::make_unique<QtSerialPortDevice>();
}
