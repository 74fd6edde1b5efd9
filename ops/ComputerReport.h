#pragma once

#include "host/DoctorCheck.h"
#include "host/NetworkRecord.h"

#include <QStringList>

#include <optional>

// What a support request needs, as text the user can read before sending it:
// the check of this computer, the program and Qt version, the system, the
// port list, the current network's record and the last operation's log.
struct ComputerReportFacts
{
    QString program; // "zorvexctl 1.3.3"
    DoctorChecks checks;
    QStringList ports;
    QString network;                     // empty: none known
    std::optional<NetworkRecord> record; // the network's, as remembered
    std::optional<QStringList> log;      // nothing: this program keeps none
};

QString ComputerReport(const ComputerReportFacts &facts);
