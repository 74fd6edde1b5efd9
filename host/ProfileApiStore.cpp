#include "host/ProfileApiStore.h"

#include "host/SettingsWriteError.h"
#include "win32/ProfileFile.h"

#include <QDir>

ProfileApiStore::ProfileApiStore(QString path) : m_path(QDir::toNativeSeparators(path)) {}

QString ProfileApiStore::readString(const QString &section, const QString &key,
                                    const QString &defaultValue)
{
    return QString::fromStdWString(win32::ReadIniString(m_path.toStdWString(),
                                                        section.toStdWString(), key.toStdWString(),
                                                        defaultValue.toStdWString()));
}

void ProfileApiStore::writeString(const QString &section, const QString &key, const QString &value)
{
    const unsigned long code = win32::WriteIniString(m_path.toStdWString(), section.toStdWString(),
                                                     key.toStdWString(), value.toStdWString());
    if (code != 0)
        throw SettingsWriteError(m_path, qt_error_string(int(code)));
}
