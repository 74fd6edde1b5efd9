/*
 * Collects fault names from the environment or, when the variable is not set, from a list file.
 */
#include "KnownFaults.h"

#include <QFile>

QStringList KnownFaults(const QString &listFile)
{
    // A variable set to nothing still wins, giving an empty list.
    if (qEnvironmentVariableIsSet("ZORVEX_FUZZ_KNOWN_FAULTS"))
        return qEnvironmentVariable("ZORVEX_FUZZ_KNOWN_FAULTS")
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    QFile file(listFile);
    QStringList names;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty() && line.front() != '#')
                names << QString::fromLatin1(line.trimmed());
        }
    }
    return names;
}
