#pragma once

#include "host/DoctorCheck.h"
#include "host/NetworkRecord.h"

#include <QString>

#include <functional>
#include <optional>

class StopFlag;

// The check of this computer: why the controller may not be found, looked at
// without talking to the controller (unless probe). zorvexctl doctor prints
// it; the window's Help > Check this computer shows it. The platform's own
// checks are in ComputerCheckLinux.cpp and ComputerCheckWindows.cpp.
struct ComputerCheckSetup
{
    QString iniPath;
    QString portsDir; // Linux: the ports folder beside the settings file
    QString network; // given by the user, else empty: the connected one
    bool probe = false;
};

struct ComputerCheckResult
{
    DoctorChecks checks;                 // every check, in order
    QString network;                     // the network whose record was checked; empty: none
    std::optional<NetworkRecord> record; // its record, when the settings file could be read
};

// Nothing when interrupted() said so between two checks. stop cuts the probe
// short. Runs on any thread.
std::optional<ComputerCheckResult> CheckThisComputer(const ComputerCheckSetup &setup,
                                                     const StopFlag &stop,
                                                     const std::function<bool()> &interrupted);

// The checks as lines: a mark and the finding, the remedy under each that
// fails ("\u2713"/"\u2717" and an arrow, or "[ok]"/"[X]" and "->" without Unicode).
QStringList ChecksAsLines(const DoctorChecks &checks, bool unicode);

bool AllPassed(const DoctorChecks &checks);
