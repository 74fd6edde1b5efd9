#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes as the file at path, whole or not at all: into a new file
// beside it, renamed over the name when complete. On Linux a link or anything
// else planted as the name is replaced, never followed, and the folder is
// reached as SettingsFolder reaches it: in another user's folder root writes
// with that user's rights, and what it leaves there is theirs. Root refuses a
// folder that others may write unless it is sticky (/tmp), where nobody can
// take away or swap what root makes. False with a reason otherwise.
bool WriteReportFile(const QString &path, const QByteArray &bytes, QString *error);
