#include "app/HelpViewerDesktop.h"
#include "app/Platform.h"
#include "app/QtUserPrompts.h"
#include "host/IniFileStore.h"
#include "host/NetworkNameLinux.h"
#include "host/PortListLinux.h"
#include "host/SettingsLocation.h"

Platform::Platform() = default;
Platform::~Platform() = default;

std::unique_ptr<Platform> MakePlatform()
{
    auto platform = std::make_unique<Platform>();
    platform->networkName = std::make_unique<NetworkManagerName>();
    platform->help = std::make_unique<HelpViewerDesktop>();
    platform->prompts = std::make_unique<QtUserPrompts>();

    HostServices &services = platform->services;
    services.networkName = platform->networkName.get();
    services.help = platform->help.get();
    services.prompts = platform->prompts.get();
    services.configBase = [] { return UserConfigBase(); };
    services.makePortList = [](const QString &portsDir) -> std::unique_ptr<PortListSource> {
        return std::make_unique<PortListLinux>(portsDir);
    };
    services.makeProfileStore = [](const QString &iniFilePath) -> std::unique_ptr<ProfileStore> {
        return std::make_unique<IniFileStore>(iniFilePath);
    };
    return platform;
}
