#pragma once

#include <QString>

// The per-user folder the settings live under: $XDG_CONFIG_HOME (else ~/.config)
// on Linux, the roaming application-data folder itself on Windows. Empty when
// the system reports none.
QString UserConfigBase();

// Base/Tarvelle/Zorvex, else Base/Zorvex, else Base: the first that exists or
// can be created with all its parents.
QString SettingsDirectory(const QString &base);

// The configuration home a settings folder lies in: dir without its trailing
// Zorvex, then Tarvelle, as SettingsDirectory adds them.
QString ConfigurationHomeOf(const QString &dir);

// Joins two path parts with exactly one separator between them.
QString JoinPath(const QString &left, const QString &right);

// The settings file's name, "Zorva.ini".
QString SettingsFileName();

// The settings file's path: SettingsFileName() in SettingsDirectory(base).
// Without a base, the user's own (UserConfigBase()).
QString SettingsFilePath(const QString &base);
QString SettingsFilePath();
