/*
 * Binds each system source to its Linux implementation; every Make call returns a new object that
 * the caller owns, seen only through its interface.
 */
#include "host/SystemSources.h"

#include "host/IniFileStore.h"
#include "host/NetworkNameLinux.h"
#include "host/PortListChangesLinux.h"
#include "host/PortListLinux.h"
#include "host/SerialDevice.h"

std::unique_ptr<NetworkNameSource> MakeSystemNetworkName()
{
    return std::make_unique<NetworkManagerName>();
}

std::unique_ptr<PortListSource> MakeSystemPortList(const QString &portsDir)
{
    // With the machine's ports hidden, the list gets a system-port function that returns nothing,
    // while portsDir is still passed on.
    if (MachinePortsHidden())
        return std::make_unique<PortListLinux>(portsDir, [] { return QList<SystemPortInfo>(); });
    return std::make_unique<PortListLinux>(portsDir);
}

std::unique_ptr<PortListChanges> MakeSystemPortListChanges(const QString &portsDir)
{
    return std::make_unique<PortListChangesLinux>(portsDir);
}

std::unique_ptr<ProfileStore> MakeSystemProfileStore(const QString &iniFilePath)
{
    return std::make_unique<IniFileStore>(iniFilePath);
}

QString SettingsFileUnreadable(const QString &iniFilePath)
{
    // A temporary store answers the question, so the reason comes from the same class that
    // MakeSystemProfileStore() hands out.
    return IniFileStore(iniFilePath).whyUnreadable();
}
