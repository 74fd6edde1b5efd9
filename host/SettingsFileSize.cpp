/*
 * Builds the failed check for an oversized settings file, giving the path in native separators
 * with the actual and permitted byte counts, plus a hint for the user.
 */
#include "host/SettingsFileSize.h"

#include <QDir>

DoctorCheck SettingsFileTooLarge(const QString &id, const QString &path, qint64 size,
                                 qint64 maxBytes)
{
    return Failed(id,
                  QStringLiteral("%1 is %2 bytes, more than the %3 the utility saves into")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(size)
                      .arg(maxBytes),
                  QStringLiteral("remove the sections of networks you no longer use, or move "
                                 "the file away"));
}
