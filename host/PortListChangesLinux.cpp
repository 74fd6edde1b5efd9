#include "host/PortListChangesLinux.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A plugged adapter makes its node, then udev its links and permissions, one
// after another; one read of the list after the burst is enough, and still well
// within the second the user waits for.
constexpr int kSettleMs = 250;

} // namespace

QStringList PortListChangesLinux::systemFolders()
{
    return {QStringLiteral("/dev"), QStringLiteral("/dev/serial"),
            QStringLiteral("/dev/serial/by-id")};
}

PortListChangesLinux::PortListChangesLinux(QString portsDir, QStringList deviceFolders,
                                           QObject *parent)
    : PortListChanges(parent), m_portsDir(std::move(portsDir)), m_folders(std::move(deviceFolders))
{
    if (!m_portsDir.isEmpty()) {
        m_folders << m_portsDir;
        // The settings folder tells when the ports folder is made or removed.
        const QString settingsDir = QFileInfo(m_portsDir).absolutePath();
        if (settingsDir != m_portsDir)
            m_folders << settingsDir;
    }
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        watchWhatExists(); // folders made during the burst
        Q_EMIT mayHaveChanged();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &PortListChangesLinux::changed);
    watchWhatExists();
}

void PortListChangesLinux::watchWhatExists()
{
    // A removed folder drops out of the watcher by itself; one made again is
    // taken back here.
    const QStringList watched = m_watcher.directories();
    QStringList missing;
    for (const QString &folder : qAsConst(m_folders)) {
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            missing << folder;
    }
    if (!missing.isEmpty())
        m_watcher.addPaths(missing);
}

void PortListChangesLinux::changed()
{
    // The first change of a burst starts the timer; later ones ride along, so a
    // steady stream still gets a reading every kSettleMs.
    if (!m_settle.isActive())
        m_settle.start();
}
