#pragma once

// The C library's open calls taken over by a preloaded test library: open,
// openat, their 64-bit names and the checked forms _FORTIFY_SOURCE calls.
// Each is handed to Interposed(dir, path, flags, mode), which the one source
// file of the library that includes this defines, in an unnamed namespace so
// that two preloaded libraries never call each other's. RealOpenAt is the
// next library's openat, for the open that goes ahead.
// Plain C library calls only: it runs inside every process a test starts.

#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

int Interposed(int dir, const char *path, int flags, mode_t mode);

using OpenAtFunction = int (*)(int, const char *, int, ...);

OpenAtFunction RealOpenAt()
{
    static OpenAtFunction real;
    if (!real)
        real = reinterpret_cast<OpenAtFunction>(dlsym(RTLD_NEXT, "openat"));
    return real;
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
    return Interposed(AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Interposed(dir, path, flags, mode);
}

int open64(const char *path, int flags, ...) __attribute__((alias("open")));
int openat64(int dir, const char *path, int flags, ...) __attribute__((alias("openat")));

int __open_2(const char *path, int flags)
{
    return Interposed(AT_FDCWD, path, flags, 0);
}

int __open64_2(const char *path, int flags) __attribute__((alias("__open_2")));

int __openat_2(int dir, const char *path, int flags)
{
    return Interposed(dir, path, flags, 0);
}

int __openat64_2(int dir, const char *path, int flags) __attribute__((alias("__openat_2")));

} // extern "C"
