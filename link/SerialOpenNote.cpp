#include "link/SerialOpenNote.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The device itself, not the ports folder's link to it.
QString DeviceShown(const QString &device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    return target.isEmpty() ? device : target;
}

bool LacksPermission(const QString &device)
{
#ifdef Q_OS_UNIX
    // Qt reports both a refused open and a device locked by another program as a
    // permission error; only the first is about this user's rights.
    return ::faccessat(AT_FDCWD, QFile::encodeName(device).constData(), R_OK | W_OK, AT_EACCESS) !=
               0 &&
           errno == EACCES;
#else
    Q_UNUSED(device);
    return false; // Windows refuses a port that another program has open
#endif
}

} // namespace

QString SerialOpenNote(const QString &device, SerialOpenError error)
{
    if (error != SerialOpenError::Refused)
        return {};
    const QString shown = DeviceShown(device);
    if (LacksPermission(device))
        return QStringLiteral("Permission denied on %1: add your user to the dialout group "
                              "and log in again")
            .arg(shown);
    return QStringLiteral("%1 is in use by another program").arg(shown);
}
