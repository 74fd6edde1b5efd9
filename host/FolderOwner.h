#pragma once

#include <QByteArray>
#include <QString>

// Files and folders the program makes belong to whoever owns the folder they
// are made in. Run as root (under sudo) in a user's folder, the program would
// otherwise leave root-owned settings behind that the user can no longer save.
// Only root can give a file away: for anyone else these change nothing.

// Gives the open file or folder fd the owner and group of the folder holding path.
void GiveToFolderOwner(int fd, const QString &path);

// Makes dir and its missing parents, each given to the owner of the folder it
// is made in. True when dir is a folder afterwards.
bool MakeFolders(const QString &dir);

// Opens path, a lock file, for reading, making it when it is missing (owned
// as above, readable by all). Never waits: anything but a regular file (a
// named pipe, a folder, a device, a symbolic link) is refused. Returns the
// descriptor, or -1 with a reason in *error.
int OpenLockFile(const QByteArray &path, QString *error);
