#pragma once

#include <QString>

#include <memory>

class NetworkNameSource;
class PortListChanges;
class PortListSource;
class ProfileStore;

// The system's own sources of what the program learns and keeps, one definition
// per platform (SystemSourcesLinux.cpp, SystemSourcesWindows.cpp), so that the
// windowed program and the command line read the same things the same way.
std::unique_ptr<NetworkNameSource> MakeSystemNetworkName();
std::unique_ptr<PortListSource> MakeSystemPortList(const QString &portsDir);
// Tells when what MakeSystemPortList reads may have changed.
std::unique_ptr<PortListChanges> MakeSystemPortListChanges(const QString &portsDir);
std::unique_ptr<ProfileStore> MakeSystemProfileStore(const QString &iniFilePath);
// Why the settings file cannot be read (not a regular file, no permission), or
// empty when it can or does not exist yet.
QString SettingsFileUnreadable(const QString &iniFilePath);
