#pragma once

#include <QByteArray>
#include <QString>

// A file's bytes, or "<unreadable>" when it cannot be read, so that a file
// that cannot be read never compares equal to an empty one.
QByteArray ReadAll(const QString &path);

// Replaces the file's bytes; false when that did not happen in full.
bool WriteAll(const QString &path, const QByteArray &bytes);
