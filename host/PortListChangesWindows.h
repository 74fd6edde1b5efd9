#pragma once

#include "host/PortListChanges.h"

#include <memory>

class QWinEventNotifier;
namespace win32 {
class SerialCommWatch;
}

// The port list's changes on Windows: the registry's own notification on the
// key the list is read from (win32::SerialCommWatch), heard by the event loop
// through the watch's event, so nothing polls.
class PortListChangesWindows : public PortListChanges
{
    Q_OBJECT
public:
    explicit PortListChangesWindows(QObject *parent = nullptr);
    ~PortListChangesWindows() override;

private:
    std::unique_ptr<win32::SerialCommWatch> m_watch;
    QWinEventNotifier *m_notifier = nullptr;
};
