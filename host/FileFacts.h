#pragma once

#include <QString>

#include <sys/types.h>

// Small facts about files and users, worded for people.

// "root", or the number when the system knows no name.
QString UserName(uid_t uid);
QString GroupName(gid_t gid);

// "a folder", "a named pipe", "a symbolic link", ... for an lstat mode.
QString FileKind(mode_t mode);

// "name (process 1234)" for a process number given as text.
QString ProcessName(const QString &pid);

// The process holding an flock or a descriptor on the file, as
// "name (process 1234)", or empty when the system does not say.
QString LockHolder(dev_t device, ino_t inode);
QString ProcessHoldingOpen(const QString &canonicalPath);
