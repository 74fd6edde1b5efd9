// Loaded into every test program after DeviceGuard (LD_PRELOAD, set by CTest):
// an open of the file that ZORVEX_STALLED_OPEN names, by that name or through a
// link, never returns, as the open of a device that does not answer (a
// Bluetooth link whose device is off, a hung adapter). Tests set it for a
// pseudo-terminal of their own, and may wait for the line it writes to
// standard error as it starts to wait. Plain C library calls only.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "OpenInterposition.h"

namespace {

bool Stalls(const char *path)
{
    const char *stalled = getenv("ZORVEX_STALLED_OPEN");
    if (!stalled || !*stalled || !path || path[0] != '/')
        return false;
    char resolved[PATH_MAX];
    return strcmp(path, stalled) == 0 ||
           (realpath(path, resolved) && strcmp(resolved, stalled) == 0);
}

int Interposed(int dir, const char *path, int flags, mode_t mode)
{
    if (Stalls(path)) {
        static const char said[] = "zorvex-stalledopen: an open that never returns\n";
        (void)!write(STDERR_FILENO, said, sizeof said - 1);
        for (;;)
            pause(); // until the process ends
    }
    return RealOpenAt()(dir, path, flags, mode);
}

} // namespace
