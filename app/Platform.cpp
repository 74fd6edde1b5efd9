#include "app/Platform.h"

#include "app/QtUserPrompts.h"
#include "host/NetworkNameSource.h"
#include "host/SettingsLocation.h"
#include "ui/HelpViewer.h"

Platform::Platform() : prompts(std::make_unique<QtUserPrompts>())
{
    services.prompts = prompts.get();
    services.configBase = [] { return UserConfigBase(); };
}

Platform::~Platform() = default;

void Platform::setNetworkName(std::unique_ptr<NetworkNameSource> source)
{
    networkName = std::move(source);
    services.networkName = networkName.get();
}

void Platform::setHelp(std::unique_ptr<HelpViewer> viewer)
{
    help = std::move(viewer);
    services.help = help.get();
}
