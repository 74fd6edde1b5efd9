#include "cli/CliDoctor.h"

#include "cli/CliRun.h"

#include <cstdio>

// The checks of this computer look at what keeps a Linux computer from the
// controller (device permissions, ModemManager, NetworkManager); Windows has
// Device Manager for its ports.
int RunDoctor(const DoctorSetup &, const StopFlag &)
{
    std::fputs("zorvexctl: doctor checks a Linux computer; on Windows see the manual's "
               "section \"When the controller is not found\"\n",
               stderr);
    return ExitUsage;
}
