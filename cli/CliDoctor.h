#pragma once

#include <QString>

class StopFlag;

// zorvexctl doctor: why the controller may not be found, checked on this
// computer without talking to the controller (unless probe), one line per
// check and a remedy for each that fails.
struct DoctorSetup
{
    QString iniPath;
    QString portsDir;
    QString network; // --network, else empty: the connected one
    bool json = false;
    bool probe = false;
    QString reportFile; // --report: also write the report for a support request there
};

// 0 when every check passes, 1 otherwise, 4 when the report cannot be
// written, 130 when interrupted.
int RunDoctor(const DoctorSetup &setup, const StopFlag &stop);
