#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class StopFlag;

// Why a serial device could not be opened.
enum class SerialOpenError
{
    None,
    Refused,          // no permission, or another program holds the device
    NotFound,         // no such device
    LockFileNotAFile, // its lock file is a named pipe, a link...: planted, not a lock
    TimedOut,         // the open did not return within SerialOpenBoundMs
    Other,
};

// The serial port the controller is reached through, opened for one exchange at
// a time with the controller's fixed line settings: 115200 baud, 8 data bits, no
// parity, 1 stop bit, no flow control, DTR and RTS held inactive. Each platform
// has its own backend, made by MakeSerialPortDevice.
class SerialPortDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the device for this program alone. A device that refuses the modem
    // lines (a pseudo-terminal) still opens. The open runs on a thread of its
    // own while the caller's event loop keeps running, for at most
    // SerialOpenBoundMs or until stop is raised: a device that does not answer
    // fails it (TimedOut) and is left to its thread, which closes it if the
    // open ever returns.
    virtual bool open(const QString &device, const StopFlag *stop) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Why the last open failed, and the system's words for the last error.
    virtual SerialOpenError openError() const = 0;
    virtual QString errorString() const = 0;

    // Writes the bytes and waits until the driver has taken them, at most
    // SerialWriteTimeoutMs or until abort is raised. A closed port drops them.
    virtual void write(const QByteArray &bytes, const StopFlag *abort) = 0;
    // Every byte waiting at this moment, at most maxBytes, without waiting for more.
    virtual QByteArray readWaiting(qint64 maxBytes) = 0;

Q_SIGNALS:
    // The open device went away: a pseudo-terminal's far end closed, a USB
    // adapter pulled. May come more than once while the port stays open.
    void deviceLost();
};

// The backend of the platform this program is built for.
std::unique_ptr<SerialPortDevice> MakeSerialPortDevice();
