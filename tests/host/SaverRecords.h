#pragma once

#include "host/NetworkRecord.h"

#include <QString>
#include <QStringList>

// The records zorvex-test-saver saves: save i of a run named name goes to the
// network "<name>-<i>", with values that differ from save to save.
inline QString SaverNetwork(const QString &name, int i)
{
    return name + QLatin1Char('-') + QString::number(i);
}

inline NetworkRecord SaverRecord(const QString &name, int i)
{
    NetworkRecord record;
    record.comPort = i % 90 + 1;
    record.host = name.toLower() + QStringLiteral(".host.") + QString::number(i);
    record.port = 1000 + i;
    record.active = i % 2 ? aiSerial : aiWiFi;
    record.autoscan = i % 2;
    record.arvik60 = i % 3 == 0;
    record.protocol = i % 3 - 1;
    return record;
}

// The lines that record leaves in its section, in order: every key is written.
inline QStringList SaverLines(const QString &name, int i)
{
    QStringList lines;
    for (const auto &[key, value] : EntriesOfSave(SaverRecord(name, i)))
        lines << key + QLatin1Char('=') + value;
    return lines;
}
