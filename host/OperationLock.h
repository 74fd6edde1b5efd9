#pragma once

#include <QString>

// The one-operation rule across processes: whoever talks to the controller
// holds a lock (flock on Linux, LockFileEx on Windows) on a file beside the
// settings file, its name plus ".busy", for the whole operation. The windowed program and every
// zorvexctl on the machine take it, so two of them never share a serial port
// or a controller's replies. The kernel drops the lock with its holder, so a
// program that dies leaves nothing to clear; the file itself stays.
class OperationLock
{
public:
    enum class Outcome
    {
        Taken,
        Busy,        // another process holds it
        Unavailable, // the lock file cannot be made or locked: see errorString()
    };

    explicit OperationLock(QString settingsPath);
    ~OperationLock();
    OperationLock(const OperationLock &) = delete;
    OperationLock &operator=(const OperationLock &) = delete;

    static QString lockPathFor(const QString &settingsPath);
    QString lockPath() const { return lockPathFor(m_settingsPath); }

    // Never waits. Taking a lock already held here is Taken at once.
    Outcome tryTake();
    void release();
    bool isHeld() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }

private:
    QString m_settingsPath;
    QString m_error;
    int m_fd = -1;
};
