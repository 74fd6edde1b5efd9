#pragma once

#include "host/ProfileStore.h"

#include <QString>

// The settings file through the Windows profile service itself
// (GetPrivateProfileStringW / WritePrivateProfileStringW), which keeps the
// file's own rules, encoding and line endings.
class ProfileApiStore : public ProfileStore
{
public:
    explicit ProfileApiStore(QString path);

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) override;
    void writeString(const QString &section, const QString &key, const QString &value) override;

private:
    QString m_path;
};
