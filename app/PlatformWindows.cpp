#include "app/HelpViewerWindows.h"
#include "app/Platform.h"
#include "host/NetworkNameWindows.h"
#include "host/PortListWindows.h"
#include "host/ProfileApiStore.h"

std::unique_ptr<Platform> MakePlatform()
{
    auto platform = std::make_unique<Platform>();
    platform->setNetworkName(std::make_unique<NativeWifiName>());
    platform->setHelp(std::make_unique<HelpViewerWindows>());
    platform->services.makePortList = [](const QString &) -> std::unique_ptr<PortListSource> {
        return std::make_unique<PortListWindows>();
    };
    platform->services.makeProfileStore =
        [](const QString &iniFilePath) -> std::unique_ptr<ProfileStore> {
        return std::make_unique<ProfileApiStore>(iniFilePath);
    };
    return platform;
}
