#pragma once

#include <QString>

#include <stdexcept>

// A settings file that could not be written: its path and the system's reason.
// The application's error display shows userMessage().
class SettingsWriteError : public std::runtime_error
{
public:
    SettingsWriteError(const QString &path, const QString &reason);

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }
    QString userMessage() const;

private:
    QString m_path;
    QString m_reason;
};
