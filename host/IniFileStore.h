#pragma once

#include "host/ProfileStore.h"

#include <QByteArray>
#include <QString>

struct stat;

// The settings file on systems without a profile service: an IniDocument read
// afresh for every call and written back whole through a temporary file (its
// name plus ".saving") that replaces the old one only when it is complete, so
// a failed write (a full disk, a read-only folder) leaves the old file as it
// was. The new file keeps the old one's owner, group and permissions (never
// the set-id bits). The work is done by descriptor in the folder as
// SettingsFolder opens it, with its owner's rights when root works in another
// user's folder, so a save under sudo leaves the user's own files and a link
// planted there leads nowhere.
//
// Every write is one read-change-write of the whole file under the file's
// lock (SettingsFileLock, waited for at most lockWaitMs): writers in several
// processes take turns, and none loses what another wrote. writeKeys writes a
// whole record that way, all or nothing.
//
// Files larger than maxBytes are read only up to that size, and are not
// written at all (SettingsWriteError): rewriting a file that was only partly
// read would lose the rest.
class IniFileStore : public ProfileStore
{
public:
    static constexpr qint64 DefaultMaxBytes = 4 * 1024 * 1024;

    explicit IniFileStore(QString path, qint64 maxBytes = DefaultMaxBytes,
                          int lockWaitMs = DefaultLockWaitMs);

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) override;
    void writeString(const QString &section, const QString &key, const QString &value) override;
    void writeKeys(const QString &section, const ProfileEntries &entries) override;
    std::unique_ptr<ProfileKeyReader> readWhole() override;

    QString path() const { return m_path; }
    // Why the file cannot be read (not a regular file, a link, no permission
    // for whoever reads it, a folder others may write), or empty when it can
    // or does not exist yet.
    QString whyUnreadable() const;
    static QString savingPathFor(const QString &settingsPath);

private:
    // The file's bytes up to maxBytes; empty when there is no file to read.
    QByteArray readBytes() const;
    // Opens the file in the folder dir only when it is a regular file (not a
    // link, a named pipe or a device): -1 with errno set otherwise, ENOENT
    // when there is none.
    int openFile(int dir, int access, struct stat *status) const;
    static QString whyNot(int error);
    void writeWhole(int dir, const QByteArray &bytes, const struct stat *old);

    QString m_path;
    qint64 m_maxBytes;
    int m_lockWaitMs;
};
