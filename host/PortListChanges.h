#pragma once

#include <QObject>

// Tells when the serial port list may have changed (a device plugged or pulled,
// an entry of the ports folder added or removed), from the system's own change
// notification. Bursts come as one mayHaveChanged(); whoever listens reads the
// list again. One implementation per platform (PortListChangesLinux,
// PortListChangesWindows), made by MakeSystemPortListChanges.
class PortListChanges : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void mayHaveChanged();
};
