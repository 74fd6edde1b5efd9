/*
 * Turns the registry watch's event into mayHaveChanged(): the watch is armed, the event loop hears
 * its event, and each signal arms it again before listeners are told.
 */
#include "host/PortListChangesWindows.h"

#include "host/HostLog.h"
#include "win32/SerialCommWatch.h"

#include <QWinEventNotifier>

PortListChangesWindows::PortListChangesWindows(QObject *parent)
    : PortListChanges(parent), m_watch(std::make_unique<win32::SerialCommWatch>())
{
    if (!m_watch->Arm()) {
        qCWarning(lcHost) << "the serial port list cannot be watched; it is read when the "
                             "settings dialog is shown";
        return;
    }
    m_notifier = new QWinEventNotifier(m_watch->Event(), this);
    connect(m_notifier, &QWinEventNotifier::activated, this, [this] {
        // Armed again before the list is read, so a change meanwhile is not lost.
        if (!m_watch->Arm())
            m_notifier->setEnabled(false);
        // Sent even when arming failed, so the change just heard still leads to a reading.
        Q_EMIT mayHaveChanged();
    });
}

PortListChangesWindows::~PortListChangesWindows() = default;
