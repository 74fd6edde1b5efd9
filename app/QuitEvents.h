#pragma once

#include <QObject>

// Tells when the application is sent a Quit event: how the desktop ends a
// program that is still running, e.g. the session manager's Die once the
// session has saved at logout. The program itself never quits (its loop ends
// with exit()), so a Quit always comes from outside. The event goes no further:
// the application would close the windows one by one, asking on screen when
// a save fails, and a refused close would cancel the end.
class QuitEvents : public QObject
{
    Q_OBJECT
public:
    explicit QuitEvents(QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void requested();
};
