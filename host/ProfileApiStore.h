#pragma once

#include "host/ProfileStore.h"

#include <QString>

// The settings file through the Windows profile service itself
// (GetPrivateProfileStringW / WritePrivateProfileStringW), which keeps the
// file's own rules, encoding and line endings. Every write holds the file's
// lock (win32::ProfileLock, waited for at most lockWaitMs) from before it reads
// the file until it has written it, so writers in several processes take
// turns; writeKeys writes a whole record under one hold.
class ProfileApiStore : public ProfileStore
{
public:
    explicit ProfileApiStore(QString path, int lockWaitMs = DefaultLockWaitMs);

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) override;
    void writeString(const QString &section, const QString &key, const QString &value) override;
    void writeKeys(const QString &section, const ProfileEntries &entries) override;

private:
    QString m_path;
    int m_lockWaitMs;
};
