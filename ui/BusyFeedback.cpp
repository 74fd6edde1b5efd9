/*
 * Shows a wait cursor during an operation; Qt stacks override cursors, so each start needs its
 * matching end.
 */
#include "ui/BusyFeedback.h"

#include "ui/UserPrompts.h"

#include <QCursor>
#include <QGuiApplication>

void BusyFeedback::operationStarted()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void BusyFeedback::operationEnded()
{
    QGuiApplication::restoreOverrideCursor();
}

void BusyFeedback::commandRefused()
{
    if (m_prompts)
        m_prompts->beep();
}
