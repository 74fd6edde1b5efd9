#pragma once

#include <QtGlobal>

// Where zorvexctl's help and messages name what differs between the
// platforms (how a command is interrupted, where the manual is, what doctor
// looks at), each text makes this one choice: Windows' words or Linux's.
constexpr const char *PlatformText(const char *onWindows, const char *onLinux)
{
#ifdef Q_OS_WIN
    Q_UNUSED(onLinux);
    return onWindows;
#else
    Q_UNUSED(onWindows);
    return onLinux;
#endif
}
