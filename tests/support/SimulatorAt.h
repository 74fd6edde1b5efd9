#pragma once

#include "tools/ControllerSim.h"

#include <QMetaType>

// Where the simulator answers at the start of a test row, for the rows the
// Linux and the Windows zorvexctl share.
enum class At
{
    NoSerial, // on serial, with no serial link: nothing answers anywhere
    Serial,
    Tcp,
    Udp,
};

Q_DECLARE_METATYPE(At)

inline void Place(ControllerSim &sim, At at)
{
    sim.setActiveInterface(at == At::Serial ? ControllerSim::Interface::Serial
                                            : ControllerSim::Interface::WiFi);
    sim.setProtocol(at == At::Udp ? ControllerSim::Protocol::Udp : ControllerSim::Protocol::Tcp);
}
