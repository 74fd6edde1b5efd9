#pragma once

#include <QString>

#include <functional>
#include <memory>

class NetworkNameSource;
class PortListSource;
class ProfileStore;
class HelpViewer;
class UserPrompts;

// What the windows need of the platform, handed in from app/ (or from a test).
struct HostServices
{
    NetworkNameSource *networkName = nullptr;
    std::function<std::unique_ptr<PortListSource>(const QString &portsDir)> makePortList;
    std::function<std::unique_ptr<ProfileStore>(const QString &iniFilePath)> makeProfileStore;
    HelpViewer *help = nullptr;
    UserPrompts *prompts = nullptr;
    std::function<QString()> configBase; // the per-user folder the settings live under
};
