#pragma once

namespace win32 {

// The registry's change notification for the serial port list (the key that
// SerialCommPorts reads). Armed, it sets its event at the next change: while
// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM exists, a value of it added, changed or
// removed, or the key removed; while it does not (a PC with no serial port), a
// key made under HARDWARE\DEVICEMAP, so the first port plugged in is heard too.
// One arming tells of one change: arm again after each, then read the list.
class SerialCommWatch
{
public:
    SerialCommWatch();
    ~SerialCommWatch();
    SerialCommWatch(const SerialCommWatch &) = delete;
    SerialCommWatch &operator=(const SerialCommWatch &) = delete;

    // Clears the event and asks for the next change; false when neither key
    // could be watched.
    bool Arm();
    // The event handle (a HANDLE) the registry sets, for an event loop to wait on.
    void *Event() const { return m_event; }
    // Waits at most ms milliseconds for the change; true when it came.
    bool Wait(unsigned long ms) const;

private:
    void *m_event = nullptr;
    void *m_key = nullptr; // the HKEY watched now
};

} // namespace win32
