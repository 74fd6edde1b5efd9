#pragma once

#include <QByteArray>
#include <QString>

// Opens name in the folder dir (a descriptor), a lock file, for reading,
// making it when it is missing, readable by all. Never waits: anything but a
// regular file (a named pipe, a folder, a device, a symbolic link) is
// refused. Returns the descriptor, or -1 with a reason in *error.
int OpenLockFile(int dir, const QByteArray &name, QString *error);

// Whether fd is still the file name in dir: the holder before us may have
// removed it after we opened it.
bool LockFileInPlace(int dir, const QByteArray &name, int fd);
