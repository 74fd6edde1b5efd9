#pragma once

#include <QStringList>

// The serial ports the system knows, as entries that each end in their port
// number (so GetComPortNumber reads them), in the order they are to be shown.
class PortListSource
{
public:
    virtual ~PortListSource() = default;
    virtual QStringList serialPorts() const = 0;
};
