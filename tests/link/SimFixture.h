#pragma once

#include "tools/ControllerSim.h"

#include <QTemporaryDir>

// A simulated controller on a fresh pseudo-terminal (ports/COM<ComNumber> in a
// temporary folder), TCP and UDP, with a given start state and faults.
struct SimFixture
{
    static constexpr int ComNumber = 101; // beyond the fixed device table

    QTemporaryDir dir;
    ControllerSim sim;

    QString portsDir() const { return dir.filePath(QStringLiteral("ports")); }
    bool start()
    {
        return dir.isValid() && sim.startSerial(portsDir(), ComNumber) && sim.startTcp() &&
               sim.startUdp();
    }
};
