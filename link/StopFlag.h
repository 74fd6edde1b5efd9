#pragma once

#include <QObject>

// Raised once when the program is closing: every wait and exchange that sees it
// returns at once instead of running out its retries behind a hidden window.
class StopFlag : public QObject
{
    Q_OBJECT
public:
    explicit StopFlag(QObject *parent = nullptr) : QObject(parent) {}

    bool isRaised() const { return m_raised; }
    void raise()
    {
        if (m_raised)
            return;
        m_raised = true;
        Q_EMIT raised();
    }

Q_SIGNALS:
    void raised();

private:
    bool m_raised = false;
};

inline bool isStopped(const StopFlag *stop)
{
    return stop && stop->isRaised();
}
