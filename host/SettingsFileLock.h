#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class SettingsFolder;

// Serialises the writers of one settings file, across processes: an advisory
// lock (flock) on a lock file beside it, its name plus ".lock". The lock goes
// with its holder, so a process that dies never leaves a lock behind that
// others must break. The lock file is removed on release; a waiter that got
// the lock on a file that was removed meanwhile tries again on the new one.
// Readers take no lock: the file is replaced whole by a rename, so a reader
// sees either the old file or the new one.
class SettingsFileLock
{
public:
    // Waits at most waitMs for the lock, sleeping between attempts. Throws
    // SettingsWriteError for settingsPath when the lock file cannot be made or
    // another process holds the lock for longer.
    SettingsFileLock(const QString &settingsPath, int waitMs);
    // The same in folder, already open (it must outlive the lock).
    SettingsFileLock(const SettingsFolder &folder, const QString &settingsPath, int waitMs);
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock &) = delete;
    SettingsFileLock &operator=(const SettingsFileLock &) = delete;

    static QString lockPathFor(const QString &settingsPath);

private:
    void take(const QString &settingsPath, int waitMs);

    std::unique_ptr<SettingsFolder> m_ownFolder;
    int m_dir = -1;
    QByteArray m_name; // of the lock file in m_dir
    int m_fd = -1;
};
