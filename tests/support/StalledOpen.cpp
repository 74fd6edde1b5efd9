// Loaded into every test program after DeviceGuard (LD_PRELOAD, set by CTest):
// an open of the file that ZORVEX_STALLED_OPEN names, by that name or through a
// link, never returns, as the open of a device that does not answer (a
// Bluetooth link whose device is off, a hung adapter). Tests set it for a
// pseudo-terminal of their own, and may wait for the line it writes to
// standard error as it starts to wait. Plain C library calls only.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using OpenAtFunction = int (*)(int, const char *, int, ...);

OpenAtFunction RealOpenAt()
{
    static OpenAtFunction real;
    if (!real)
        real = reinterpret_cast<OpenAtFunction>(dlsym(RTLD_NEXT, "openat"));
    return real;
}

bool Stalls(const char *path)
{
    const char *stalled = getenv("ZORVEX_STALLED_OPEN");
    if (!stalled || !*stalled || !path || path[0] != '/')
        return false;
    char resolved[PATH_MAX];
    return strcmp(path, stalled) == 0 ||
           (realpath(path, resolved) && strcmp(resolved, stalled) == 0);
}

int Opened(int dir, const char *path, int flags, mode_t mode)
{
    if (Stalls(path)) {
        static const char said[] = "zorvex-stalledopen: an open that never returns\n";
        (void)!write(STDERR_FILENO, said, sizeof said - 1);
        for (;;)
            pause(); // until the process ends
    }
    return RealOpenAt()(dir, path, flags, mode);
}

mode_t ModeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(dir, path, flags, mode);
}

int open64(const char *path, int flags, ...) __attribute__((alias("open")));
int openat64(int dir, const char *path, int flags, ...) __attribute__((alias("openat")));

int __open_2(const char *path, int flags)
{
    return Opened(AT_FDCWD, path, flags, 0);
}

int __open64_2(const char *path, int flags) __attribute__((alias("__open_2")));

int __openat_2(int dir, const char *path, int flags)
{
    return Opened(dir, path, flags, 0);
}

int __openat64_2(int dir, const char *path, int flags) __attribute__((alias("__openat_2")));

} // extern "C"
