// The Win32 layer under Wine: one group of cases per argument, all of them
// without arguments.
#include "Check.h"

#include <cstdio>
#include <cstring>

void PortsCases();
void WlanCases();
void ProfileCases();
void FolderCases();

namespace {

struct Group
{
    const char *name;
    void (*run)();
};

const Group kGroups[] = {
    {"ports", PortsCases},
    {"wlan", WlanCases},
    {"profile", ProfileCases},
    {"folders", FolderCases},
};

} // namespace

int main(int argc, char **argv)
{
    bool ran = false;
    for (const Group &group : kGroups) {
        if (argc > 1 && std::strcmp(argv[1], group.name) != 0)
            continue;
        const int before = check::Failures();
        group.run();
        std::printf("%s %s\n", check::Failures() == before ? "PASS" : "FAIL", group.name);
        ran = true;
    }
    if (!ran) {
        std::printf("unknown group %s\n", argv[1]);
        return 2;
    }
    std::fflush(stdout);
    return check::Failures() == 0 ? 0 : 1;
}
