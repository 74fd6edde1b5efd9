/*
 * Binds each system source to its Windows implementation, owned by the caller; the port sources
 * ignore the folder argument, and the settings file is checked here directly with Qt.
 */
#include "host/SystemSources.h"

#include "host/NetworkNameWindows.h"
#include "host/PortListChangesWindows.h"
#include "host/PortListWindows.h"
#include "host/ProfileApiStore.h"

#include <QFile>
#include <QFileInfo>

std::unique_ptr<NetworkNameSource> MakeSystemNetworkName()
{
    return std::make_unique<NativeWifiName>();
}

std::unique_ptr<PortListSource> MakeSystemPortList(const QString &)
{
    return std::make_unique<PortListWindows>();
}

std::unique_ptr<PortListChanges> MakeSystemPortListChanges(const QString &)
{
    return std::make_unique<PortListChangesWindows>();
}

std::unique_ptr<ProfileStore> MakeSystemProfileStore(const QString &iniFilePath)
{
    return std::make_unique<ProfileApiStore>(iniFilePath);
}

QString SettingsFileUnreadable(const QString &iniFilePath)
{
    const QFileInfo info(iniFilePath);
    // exists() follows links, so a link whose target is gone needs the second test; it then fails
    // isFile() and is reported instead of passing as a file not made yet.
    if (!info.exists() && !info.isSymLink())
        return QString();
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    QFile file(iniFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}
