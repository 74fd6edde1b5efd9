/*
 * Assembles the services handed to the user interface. Platform owns the prompts, the name source
 * and the help viewer, while services refers to them and makes the other sources on request. Each
 * setter replaces the owned object and its pointer in services together.
 */
#include "app/Platform.h"

#include "app/QtUserPrompts.h"
#include "host/NetworkNameSource.h"
#include "host/PortListChanges.h"
#include "host/PortListSource.h"
#include "host/ProfileStore.h"
#include "host/SettingsLocation.h"
#include "host/SystemSources.h"
#include "ui/HelpViewer.h"

Platform::Platform() : prompts(std::make_unique<QtUserPrompts>())
{
    services.prompts = prompts.get();
    services.configBase = [] { return UserConfigBase(); };
    // The system's sources, shared with the command line (host/SystemSources.h).
    setNetworkName(MakeSystemNetworkName());
    services.makePortList = [](const QString &portsDir) { return MakeSystemPortList(portsDir); };
    services.makePortListChanges = [](const QString &portsDir) {
        return MakeSystemPortListChanges(portsDir);
    };
    services.makeProfileStore = [](const QString &iniFilePath) {
        return MakeSystemProfileStore(iniFilePath);
    };
}

// Defined here because unique_ptr needs the complete classes to delete them, and the header only
// declares them.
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
