// The Win32 layer under Wine: the groups of cases named as arguments, all of
// them without arguments.
#include "Check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void PortsCases();
void WlanCases();
void ProfileCases();
void RecordCases();
void FolderCases();
void WatchCases();
void CommCases();
void CheckCases();

namespace {

struct Group
{
    const char *name;
    void (*run)();
};

// Groups run in table order, whatever the order of the arguments, and each name must match its
// argument exactly, case included.
const Group kGroups[] = {
    {"ports", PortsCases},   {"wlan", WlanCases},      {"profile", ProfileCases},
    {"record", RecordCases}, {"folders", FolderCases}, {"watch", WatchCases},
    {"comm", CommCases},     {"checks", CheckCases},
};

bool Chosen(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    // Reached when no argument matched: with argc 1 there were none to match, so the group is
    // chosen.
    return argc == 1;
}

} // namespace

int main(int argc, char **argv)
{
    int ran = 0;
    for (const Group &group : kGroups) {
        if (!Chosen(argc, argv, group.name))
            continue;
        // The count carries over from group to group, so only a change marks this one: 2 before
        // and 2 after prints PASS, 2 then 3 prints FAIL.
        const int before = check::Failures();
        group.run();
        std::printf("%s %s\n", check::Failures() == before ? "PASS" : "FAIL", group.name);
        ++ran;
    }
    if (ran != std::max(argc - 1, 1)) {
        std::printf("unknown group among the arguments\n");
        return 2;
    }
    std::fflush(stdout);
    return check::Failures() == 0 ? 0 : 1;
}
