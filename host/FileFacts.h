#pragma once

#include <QString>

#include <sys/types.h>

struct stat;

// Small facts about files and users, worded for people.

// "root", or the number when the system knows no name.
QString UserName(uid_t uid);
QString GroupName(gid_t gid);

// "a folder", "a named pipe", "a symbolic link", ... for an lstat mode.
QString FileKind(mode_t mode);

// Whether someone besides its owner may write in a folder of this status:
// everyone, or a group that holds anybody else. The owner's own group with
// nobody else in it (one group per user, as many systems make) is the owner.
bool OthersMayWrite(const struct stat &status);

// What is found of such a folder (its name and mode), what to do about it,
// and the one line that says both.
QString OthersMayWriteFinding(const QString &folder, mode_t mode);
QString OthersMayWriteRemedy(const QString &folder, mode_t mode);
QString OthersMayWriteRefusal(const QString &folder, mode_t mode);

// "name (process 1234)" for a process number given as text.
QString ProcessName(const QString &pid);

// The process holding an flock or a descriptor on the file, as
// "name (process 1234)", or empty when the system does not say.
QString LockHolder(dev_t device, ino_t inode);
QString ProcessHoldingOpen(const QString &canonicalPath);
