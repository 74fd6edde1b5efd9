/*
 * Makes the Windows platform with its help viewer; the process needs no preparation.
 */
#include "app/HelpViewerWindows.h"
#include "app/Platform.h"

std::unique_ptr<Platform> MakePlatform()
{
    auto platform = std::make_unique<Platform>();
    platform->setHelp(std::make_unique<HelpViewerWindows>());
    return platform;
}

void PrepareProcess() {}
