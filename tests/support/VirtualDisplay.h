#pragma once

#include <QProcess>
#include <QString>

// A private X server (Xvfb) on a display it picks itself, for tests that need
// real windows; ended with the object.
class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Starts it and waits (bounded) for its display name. False with *error
    // when it cannot start.
    bool start(QString *error);
    QString name() const { return m_name; } // ":N"
    void stop();

private:
    QProcess m_process;
    QString m_name;
};
