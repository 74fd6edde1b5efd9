#pragma once

#include "host/OwnerRights.h"

#include <QString>

// The settings folder opened once, by descriptor, for the work on the files
// in it (Zorva.ini, its lock files, Zorva.ini.saving): that work names files
// relative to fd() (openat, renameat, unlinkat), so a folder swapped by name
// meanwhile changes nothing.
//
// The folder is reached from "/" one folder at a time, each opened without
// following a link. A symbolic link on the way (~/.config -> a folder of one's
// own) is followed by reading it. When root meets a folder or link that
// another user owns, everything from there on, the folder's files included,
// is done with that user's rights (OwnerRights): root does nothing there that
// its owner could not do, and what it makes is theirs.
class SettingsFolder
{
public:
    enum class Missing
    {
        Fail,
        Make, // folders that do not exist yet are made, with the rights above
    };

    SettingsFolder(const QString &path, Missing missing);
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder &) = delete;
    SettingsFolder &operator=(const SettingsFolder &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    QString errorString() const { return m_error; }
    // Whether the work is done with another user's rights.
    bool asOwner() const { return m_rights.taken(); }

private:
    bool walk(const QString &path, Missing missing);
    bool enter(int fd);

    OwnerRights m_rights; // given back last, after the folder is closed
    int m_fd = -1;
    QString m_error;
};
