#pragma once

#include "ProfileReader.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// What a save of some keys may change in a settings file: only those keys'
// lines, and nothing of the lines around them.

// The lines a save of these keys into the section rewrites: in the first
// section of its name, the first line of each key, as the service finds them.
QList<int> RecordKeyLines(const ProfileReader &file, const QString &section,
                          const QStringList &keys);

// Whether every line of the file but those rewritten stands in the saved
// file, in order and byte for byte - or, where the save turned the file into
// UTF-16, as the same text. The last line may have gained a line end (an LF
// after its CR, too).
bool KeepsOtherLines(const QByteArray &file, const QByteArray &saved, const QList<int> &rewritten);
