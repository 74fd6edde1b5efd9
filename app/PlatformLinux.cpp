#include "app/HelpViewerDesktop.h"
#include "app/Platform.h"
#include "host/IniFileStore.h"
#include "host/NetworkNameLinux.h"
#include "host/PortListLinux.h"

std::unique_ptr<Platform> MakePlatform()
{
    auto platform = std::make_unique<Platform>();
    platform->setNetworkName(std::make_unique<NetworkManagerName>());
    platform->setHelp(std::make_unique<HelpViewerDesktop>());
    platform->services.makePortList =
        [](const QString &portsDir) -> std::unique_ptr<PortListSource> {
        return std::make_unique<PortListLinux>(portsDir);
    };
    platform->services.makeProfileStore =
        [](const QString &iniFilePath) -> std::unique_ptr<ProfileStore> {
        return std::make_unique<IniFileStore>(iniFilePath);
    };
    return platform;
}
