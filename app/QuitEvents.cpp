/*
 * Swallows the application's Quit event and emits requested() instead; the filter sees other
 * objects' events too, so the receiver is checked.
 */
#include "app/QuitEvents.h"

#include <QCoreApplication>
#include <QEvent>

QuitEvents::QuitEvents(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool QuitEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        Q_EMIT requested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
