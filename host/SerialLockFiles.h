#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lock files ("LCK..<name>") by which serial programs on this system tell
// each other that a device is taken: the device's name without "/dev/", its
// slashes made underscores, in each folder such programs keep them in (Qt
// Serial Port's among them). The folders are shared, so any user may plant
// anything there under a device's lock name.
QStringList SerialLockFilePaths(const QString &device);

// One lock file as found, read without following a link and without waiting
// on a named pipe or a device.
struct SerialLockFile
{
    enum class State
    {
        Absent,
        Regular,
        NotAFile, // a named pipe, a link, a folder...: no serial program's lock
    };
    State state = State::Absent;
    QString kind;    // what it is, for NotAFile ("a named pipe")
    QByteArray head; // for Regular, its first line (the holder's process number)
};
SerialLockFile LookAtLockFile(const QString &path);

// The first of the device's lock files that is not a regular file. Opening the
// port with one there would wait on it for ever (a named pipe), or read what a
// link leads to.
struct PlantedLockFile
{
    QString path; // empty: none
    QString kind;
    bool found() const { return !path.isEmpty(); }
    // "/run/lock/LCK..pts_3 is a named pipe, not a lock file"
    QString line() const;
    // What to do about it.
    QString remedy() const;
};
PlantedLockFile FindPlantedLockFile(const QString &device);
