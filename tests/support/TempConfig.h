#pragma once

#include <QString>
#include <QTemporaryDir>

// Points the per-user configuration folder at a fresh temporary folder for the
// lifetime of the object, so a test never touches the real settings.
class TempConfig
{
public:
    TempConfig();
    ~TempConfig();
    TempConfig(const TempConfig &) = delete;
    TempConfig &operator=(const TempConfig &) = delete;

    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldValue;
    bool m_hadValue = false;
};
