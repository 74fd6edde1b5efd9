// Loaded into every test program (LD_PRELOAD, set by CTest): an open of one
// of this machine's serial devices (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*),
// by name or through a link, is refused as if the device were missing and
// written to the file ZORVEX_DEVICE_OPENS names, which the suite's last check
// reads. Tests bring their own ports (pseudo-terminals in a ports folder).
// Plain C library calls only: it runs inside every process a test starts.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "OpenInterposition.h"

namespace {

bool IsMachineDevice(const char *path)
{
    const char *const prefixes[] = {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM"};
    for (size_t i = 0; i < sizeof prefixes / sizeof *prefixes; ++i) {
        if (strncmp(path, prefixes[i], strlen(prefixes[i])) == 0)
            return true;
    }
    return false;
}

/* Only character devices are looked at further, so ordinary opens cost one stat. */
bool Forbidden(int dir, const char *path)
{
    struct stat status;
    char resolved[PATH_MAX];
    if (!path || fstatat(dir, path, &status, 0) != 0 || !S_ISCHR(status.st_mode))
        return false;
    if (path[0] == '/' && IsMachineDevice(path))
        return true;
    return path[0] == '/' && realpath(path, resolved) && IsMachineDevice(resolved);
}

void Record(const char *path)
{
    char line[3 * PATH_MAX];
    char program[PATH_MAX] = "?";
    const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    program[n > 0 ? n : 1] = '\0';
    // A Wine server opens files for the Windows programs of its prefix, a
    // COM port through the link that names it.
    const char *prefix = getenv("WINEPREFIX");
    char resolved[PATH_MAX] = "";
    if (!realpath(path, resolved) || strcmp(resolved, path) == 0)
        resolved[0] = '\0';
    const int size = snprintf(line, sizeof line, "%s (process %d%s%s) opened %s%s%s%s\n", program,
                              int(getpid()), prefix ? ", Wine prefix " : "", prefix ? prefix : "",
                              path, *resolved ? " (" : "", resolved, *resolved ? ")" : "");
    const size_t length = size < 0 ? 0 : size_t(size) < sizeof line ? size_t(size) : sizeof line - 1;
    const char *log = getenv("ZORVEX_DEVICE_OPENS");
    const int fd =
        log ? RealOpenAt()(AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
    if (fd >= 0) {
        (void)!write(fd, line, length);
        close(fd);
    }
    (void)!write(STDERR_FILENO, line, length);
}

int Interposed(int dir, const char *path, int flags, mode_t mode)
{
    if (Forbidden(dir, path)) {
        Record(path);
        errno = ENOENT;
        return -1;
    }
    return RealOpenAt()(dir, path, flags, mode);
}

} // namespace
