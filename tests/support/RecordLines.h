#pragma once

#include "host/NetworkRecord.h"

#include <QString>
#include <QStringList>

// A network's section as a save leaves it, made from the record's keys
// (host/NetworkRecord.h), so that a test spells the values it expects and not
// every key: a key added to the record is expected without a change here.

// The lines a save of the record writes ("Key=value"), in order.
QStringList SavedLines(const NetworkRecord &record);

// A section's lines after a save of the record: a written key's line takes its
// new value where it stands, the other written keys follow in order. Lines
// are "Key=value" with the key as the save writes it.
QStringList LinesAfterSave(const QStringList &before, const NetworkRecord &record);

// The lines, each followed by eol.
QString Joined(const QStringList &lines, const QString &eol);
