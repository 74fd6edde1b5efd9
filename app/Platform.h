#pragma once

#include "ui/PlatformServices.h"

#include <memory>

class HelpViewer;
class NetworkNameSource;
class UserPrompts;

// The platform's pieces, made once at start-up and kept for the whole run.
struct Platform
{
    std::unique_ptr<NetworkNameSource> networkName;
    std::unique_ptr<HelpViewer> help;
    std::unique_ptr<UserPrompts> prompts;
    PlatformServices services;

    Platform();
    ~Platform();
    void setNetworkName(std::unique_ptr<NetworkNameSource> source);
    void setHelp(std::unique_ptr<HelpViewer> viewer);
};

// One definition per platform (PlatformLinux.cpp, PlatformWindows.cpp).
std::unique_ptr<Platform> MakePlatform();

// Before the application object: what the platform must settle first.
void PrepareProcess();
