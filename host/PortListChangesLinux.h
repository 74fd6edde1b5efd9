#pragma once

#include "host/PortListChanges.h"

#include <QFileSystemWatcher>
#include <QString>
#include <QStringList>
#include <QTimer>

// The port list's changes on Linux: inotify (through QFileSystemWatcher) on
// /dev, on the folders udev fills once it knows a device (/dev/serial,
// /dev/serial/by-id), on the ports folder and on the settings folder that holds
// it, so that a ports folder made later is watched as well.
//
// Why inotify rather than a udev netlink socket: the list is read from /dev and
// from the ports folder, so watching those two is watching exactly what the
// list is made of, with one mechanism. The ports folder is a plain folder the
// user edits; no uevent tells of it. A netlink socket would also need libudev
// or the kernel's uevent format, and gets nothing inside a container, where
// devtmpfs still makes the device nodes inotify sees. Nothing here polls: the
// kernel wakes the program only when a watched folder changes.
class PortListChangesLinux : public PortListChanges
{
    Q_OBJECT
public:
    // Folders of the system's devices, watched when present (tests give their own).
    static QStringList systemFolders();

    explicit PortListChangesLinux(QString portsDir, QStringList deviceFolders = systemFolders(),
                                  QObject *parent = nullptr);

private:
    void watchWhatExists();
    void changed();

    QString m_portsDir;
    QStringList m_folders; // every folder worth watching, present or not
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
