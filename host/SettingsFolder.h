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
//
// From the configuration home down (the folder the settings live under, then
// Tarvelle, Zorvex, ...) a folder that others may write (OthersMayWrite) is
// nobody's own, sticky or not: whoever may write there could plant what the
// program then works on as its owner. Such a folder is refused, with a reason
// that names it. Above the configuration home only the path is taken, so a
// shared folder there (/tmp above a private folder) is no reason to refuse.
class SettingsFolder
{
public:
    enum class Missing
    {
        Fail,
        Make, // folders that do not exist yet are made, with the rights above
    };

    // A settings folder: the configuration home is the folder above its
    // Tarvelle/Zorvex (ConfigurationHomeOf).
    SettingsFolder(const QString &path, Missing missing);
    // Any folder: refused as above from strictFrom down; an empty strictFrom
    // refuses none for others' rights.
    SettingsFolder(const QString &path, Missing missing, const QString &strictFrom);
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder &) = delete;
    SettingsFolder &operator=(const SettingsFolder &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    QString errorString() const { return m_error; }
    // Whether it was refused because others may write in a folder on the way.
    bool refused() const { return m_refused; }
    QString refusedFolder() const { return m_refusedFolder; }
    mode_t refusedMode() const { return m_refusedMode; }
    // Whether the work is done with another user's rights.
    bool asOwner() const { return m_rights.taken(); }
    // The user whose rights are used (when asOwner()).
    uid_t owner() const { return m_rights.owner(); }

private:
    bool walk(const QString &path, Missing missing, const QString &strictFrom);
    bool enter(int fd, bool strict);
    bool allowed(const struct stat &status, bool strict);

    OwnerRights m_rights; // given back last, after the folder is closed
    int m_fd = -1;
    QString m_error;
    QString m_at; // the folder reached so far, for the reason that names it
    bool m_refused = false;
    QString m_refusedFolder;
    mode_t m_refusedMode = 0;
};
