#pragma once

#include <QString>

// A serial port of the test's own: a pseudo-terminal whose far end
// (/dev/pts/N) stands for a device in a ports folder. Closed with the object.
class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return m_master >= 0; }
    int master() const { return m_master; }
    QString device() const { return m_device; } // the far end, "/dev/pts/N"
    // Makes link (a ports-folder entry) point at the far end.
    bool linkAs(const QString &link) const;

private:
    int m_master = -1;
    QString m_device;
};
