#pragma once

#include <QHash>
#include <QStringList>

// The serial ports the system knows, as entries that each end in their port
// number (so GetComPortNumber reads them), in the order they are to be shown.
class PortListSource
{
public:
    virtual ~PortListSource() = default;
    virtual QStringList serialPorts() const = 0;
    // What the list shows beside an entry that does not say it itself (on
    // Windows, where an entry is just "COM5": its device's name and whether it
    // is a Bluetooth link), by entry; nothing by default.
    virtual QHash<QString, QString> entryDetails() const { return {}; }
};
