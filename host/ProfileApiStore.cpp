/*
 * Passes reads and writes of the settings file to the win32 profile functions, converting between
 * QString and wide strings. A single key is written as a record of one entry, so both kinds of
 * write share the same lock wait and error handling.
 */
#include "host/ProfileApiStore.h"

#include "host/SettingsWriteError.h"
#include "win32/ProfileFile.h"

#include <QDir>

ProfileApiStore::ProfileApiStore(QString path, int lockWaitMs)
    : m_path(QDir::toNativeSeparators(path)), m_lockWaitMs(lockWaitMs)
{
}

QString ProfileApiStore::readString(const QString &section, const QString &key,
                                    const QString &defaultValue)
{
    return QString::fromStdWString(win32::ReadIniString(m_path.toStdWString(),
                                                        section.toStdWString(), key.toStdWString(),
                                                        defaultValue.toStdWString()));
}

void ProfileApiStore::writeString(const QString &section, const QString &key, const QString &value)
{
    writeKeys(section, {{key, value}});
}

void ProfileApiStore::writeKeys(const QString &section, const ProfileEntries &entries)
{
    win32::IniEntries wide;
    wide.reserve(size_t(entries.size()));
    for (const auto &[key, value] : entries)
        wide.emplace_back(key.toStdWString(), value.toStdWString());
    const unsigned long code = win32::WriteIniKeys(m_path.toStdWString(), section.toStdWString(),
                                                   wide, (unsigned long)(m_lockWaitMs));
    // Zero means written; another value is taken as a system error code, whose text goes into the
    // exception. Reads have no such check and throw nothing here.
    if (code != 0)
        throw SettingsWriteError(m_path, qt_error_string(int(code)));
}
