#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads and writes through the Windows profile service (Wine running
// zorvex-profile-tool.exe; ZORVEX_WINE and ZORVEX_PROFILE_TOOL name them).

QString ProfileReadCommand(const QString &path, const QString &section, const QString &key,
                           const QString &defaultValue);
QString ProfileWriteCommand(const QString &path, const QString &section, const QString &key,
                            const QString &value);

// Runs the commands in one Wine process, its files kept in folder; one result
// line each (empty on failure, with a warning): a read's value as hex code
// units (see FromUnits), a write's "ok" or its error code.
QList<QByteArray> RunProfileTool(const QString &folder, const QStringList &commands);

// A read's result line as text.
QString FromUnits(const QByteArray &line);
