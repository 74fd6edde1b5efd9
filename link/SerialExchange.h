#pragma once

#include <QString>

#include <functional>

class QSerialPort;
class StopFlag;

// The fixed line settings of the controller's serial link: 115200 baud, 8 data
// bits, no parity, 1 stop bit, no flow control. Applied once to VaCom; DTR and RTS
// are held inactive by each exchange after it opens the port (they can only be
// set on an open port).
void ConfigureVaCom(QSerialPort &port);

// One command over the serial port VaCom, which is opened for the exchange and
// closed after it. Every wait runs in a nested event loop, so the window stays
// responsive; a raised stop flag ends the exchange at once. Errors are dropped:
// the exchange returns whatever it had read.
class SerialExchange
{
public:
    // deviceForPort maps a port number to the device file to open (empty: no such port).
    explicit SerialExchange(QSerialPort &VaCom, std::function<QString(int)> deviceForPort,
                            const StopFlag *stop = nullptr);

    // Writes CmdStr and reads what is waiting 20 ms later, at most Count + 1 times,
    // until a read contains CmdStr without its last character. Returns the last read.
    QString SerialString(int ComPortNo, const QString &CmdStr, int Count);

    // Whether a controller answers "KWGv!" on the port, trying two exchanges.
    bool IsSerialActive(int ComPortNo);

    // How many times the last SerialString wrote its command.
    int writeCount() const { return m_writes; }

private:
    void closePort();

    QSerialPort &m_port;
    std::function<QString(int)> m_deviceForPort;
    const StopFlag *m_stop;
    int m_writes = 0;
};
