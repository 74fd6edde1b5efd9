#pragma once

#include "link/Exchange.h"

#include <QString>
#include <QStringList>

#include <functional>

class SerialPortDevice;
class StopFlag;

// One command over the serial port VaCom, which is opened for the exchange and
// closed after it (see Exchange). The bytes are those of an 8-bit code page; a
// reply is everything waiting 20 ms after the write.
class SerialExchange final : public Exchange
{
public:
    // deviceForPort maps a port number to the device file to open (empty: no such port).
    explicit SerialExchange(SerialPortDevice &VaCom, std::function<QString(int)> deviceForPort,
                            const StopFlag *stop = nullptr);

    // Where to add a line saying why a device could not be opened, when the user
    // can do something about it (see SerialOpenNote); each line once.
    void setOpenNotes(QStringList *notes) { m_openNotes = notes; }
    // The line for a port this computer does not have (empty: none), see
    // PortMissingNote.
    void setMissingPortNote(std::function<QString(int)> missingNote)
    {
        m_missingNote = std::move(missingNote);
    }

    // The port the next exchanges use.
    void setPortNumber(int ComPortNo) { m_portNo = ComPortNo; }

    // Writes CmdStr and reads what is waiting 20 ms later, at most Count + 1 times,
    // until a read contains CmdStr without its last character. Returns the last read.
    QString send(const QString &CmdStr, int Count) override;

    QString SerialString(int ComPortNo, const QString &CmdStr, int Count)
    {
        setPortNumber(ComPortNo);
        return send(CmdStr, Count);
    }
    bool IsSerialActive(int ComPortNo)
    {
        setPortNumber(ComPortNo);
        return isActive();
    }

private:
    void closePort();
    void noteOpenFailure(int ComPortNo, const QString &device);
    void note(const QString &line);

    SerialPortDevice &m_port;
    std::function<QString(int)> m_deviceForPort;
    int m_portNo = 0;
    QStringList *m_openNotes = nullptr;
    std::function<QString(int)> m_missingNote;
};
