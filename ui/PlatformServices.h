#pragma once

#include <QString>

#include <functional>
#include <memory>

class NetworkNameSource;
class PortListChanges;
class PortListSource;
class ProfileStore;
class HelpViewer;
class UserPrompts;

// What the windows need of the platform, handed in from app/ (or from a test).
struct PlatformServices
{
    NetworkNameSource *networkName = nullptr;
    std::function<std::unique_ptr<PortListSource>(const QString &portsDir)> makePortList;
    // Tells when the port list may have changed; unset, the list is read only
    // when the settings dialog is shown.
    std::function<std::unique_ptr<PortListChanges>(const QString &portsDir)> makePortListChanges;
    std::function<std::unique_ptr<ProfileStore>(const QString &iniFilePath)> makeProfileStore;
    HelpViewer *help = nullptr;
    UserPrompts *prompts = nullptr;
    std::function<QString()> configBase; // the per-user folder the settings live under
};
