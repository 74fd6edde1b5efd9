#pragma once

#include "ops/OperationContext.h"
#include "ops/ScreenControls.h"

// One-line calls to the window's part of a context; each does nothing where
// the context has no screen (a terminal), which reports by its log lines and
// outcome alone.
namespace OnScreen {

inline void clearLog(OperationContext &context)
{
    if (ScreenControls *screen = context.screen())
        screen->clearLog();
}

inline void setStatus(OperationContext &context, const QString &text)
{
    if (ScreenControls *screen = context.screen())
        screen->setStatus(text);
}

inline void clearStatus(OperationContext &context)
{
    if (ScreenControls *screen = context.screen())
        screen->clearStatus();
}

inline void refresh(OperationContext &context)
{
    if (ScreenControls *screen = context.screen())
        screen->refresh();
}

inline void DisableButtons(OperationContext &context)
{
    if (ScreenControls *screen = context.screen())
        screen->DisableButtons();
}

inline void EnableButtons(OperationContext &context)
{
    if (ScreenControls *screen = context.screen())
        screen->EnableButtons();
}

inline void setProtocolEnabled(OperationContext &context, bool enabled)
{
    if (ScreenControls *screen = context.screen())
        screen->setProtocolEnabled(enabled);
}

inline void setProtocolTip(OperationContext &context, const QString &tip)
{
    if (ScreenControls *screen = context.screen())
        screen->setProtocolTip(tip);
}

inline void showSettings(OperationContext &context)
{
    if (ScreenControls *screen = context.screen())
        screen->showSettings();
}

inline void focusSettings(OperationContext &context)
{
    if (ScreenControls *screen = context.screen())
        screen->focusSettings();
}

inline void endProgram(OperationContext &context)
{
    if (ScreenControls *screen = context.screen())
        screen->endProgram();
}

} // namespace OnScreen
