#pragma once

#include "host/PortListSource.h"

// The values of HKEY_LOCAL_MACHINE\hardware\devicemap\serialcomm, in the order
// the registry returns them; empty when the key cannot be opened.
class PortListWindows : public PortListSource
{
public:
    QStringList serialPorts() const override;
};
