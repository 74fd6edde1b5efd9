#pragma once

#include <QObject>

#include <memory>

// Tells when the system asks the program to end from outside its windows: a
// termination signal (SIGTERM, SIGINT, SIGHUP: a shutdown, a logout, a closed
// terminal, Ctrl+C) on Linux, a console control event on Windows. The request
// arrives as a queued signal on the thread that made the watcher, never inside
// a signal handler. One watcher at a time. On Linux a program whose thread has
// not taken a request in for two seconds is stuck: the next signal ends it.
class EndRequests : public QObject
{
    Q_OBJECT
public:
    explicit EndRequests(QObject *parent = nullptr);
    ~EndRequests() override;

Q_SIGNALS:
    void requested();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
