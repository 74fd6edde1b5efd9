/*
 * Switches the application's override cursor without letting repeated shows pile up on Qt's cursor
 * stack.
 */
#include "ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

void WaitCursor::show()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void WaitCursor::hide()
{
    // Qt stacks override cursors, so one restore could uncover an older one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
