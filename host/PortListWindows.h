#pragma once

#include "host/PortListSource.h"

// The values of HKEY_LOCAL_MACHINE\hardware\devicemap\serialcomm, in the order
// the registry returns them; empty when the key cannot be opened. Each entry's
// details are its device's friendly name from SetupAPI, Bluetooth links marked.
class PortListWindows : public PortListSource
{
public:
    QStringList serialPorts() const override;
    QHash<QString, QString> entryDetails() const override;
};
