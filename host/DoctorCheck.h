#pragma once

#include <QList>
#include <QString>

// One finding of the check of this computer (zorvexctl doctor): what was
// looked at, whether it is as the utility needs it, what was found, and, when
// it is not, what to do about it.
struct DoctorCheck
{
    QString id; // stable, for scripts: "wifi.connected", "serial.COM5", ...
    bool ok = true;
    QString found;  // one sentence
    QString remedy; // empty when ok
};

using DoctorChecks = QList<DoctorCheck>;

inline DoctorCheck Passed(const QString &id, const QString &found)
{
    return {id, true, found, QString()};
}

inline DoctorCheck Failed(const QString &id, const QString &found, const QString &remedy)
{
    return {id, false, found, remedy};
}

// A failed check in one line, for a log: what was found, then what to do.
inline QString CheckLine(const DoctorCheck &check)
{
    return check.found + QStringLiteral(" - ") + check.remedy;
}
