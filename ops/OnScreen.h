/*
 * Forwards an operation's window-only requests to the context's ScreenControls, so that the
 * operations need no null test of their own. Each named function hands a member pointer to Call,
 * which asks the context for its screen and invokes the method there. Nothing is stored here: the
 * screen is looked up again on every call.
 */
#pragma once

#include "ops/OperationContext.h"
#include "ops/ScreenControls.h"

#include <utility>

// One-line calls to the window's part of a context; each does nothing where
// the context has no screen (a terminal), which reports by its log lines and
// outcome alone.
namespace OnScreen {

// Params and Args are separate packs because they may deduce differently: setProtocolEnabled gives
// bool for Params but bool & for Args, which a single shared pack would reject.
template <typename... Params, typename... Args>
void Call(OperationContext &context, void (ScreenControls::*method)(Params...), Args &&...args)
{
    // The member pointers name virtual methods, so the call reaches the implementing window's
    // override.
    if (ScreenControls *screen = context.screen())
        (screen->*method)(std::forward<Args>(args)...);
}

inline void clearLog(OperationContext &context)
{
    Call(context, &ScreenControls::clearLog);
}
inline void setStatus(OperationContext &context, const QString &text)
{
    Call(context, &ScreenControls::setStatus, text);
}
inline void clearStatus(OperationContext &context)
{
    Call(context, &ScreenControls::clearStatus);
}
inline void refresh(OperationContext &context)
{
    Call(context, &ScreenControls::refresh);
}
inline void DisableButtons(OperationContext &context)
{
    Call(context, &ScreenControls::DisableButtons);
}
inline void EnableButtons(OperationContext &context)
{
    Call(context, &ScreenControls::EnableButtons);
}
inline void setProtocolEnabled(OperationContext &context, bool enabled)
{
    Call(context, &ScreenControls::setProtocolEnabled, enabled);
}
inline void setProtocolTip(OperationContext &context, const QString &tip)
{
    Call(context, &ScreenControls::setProtocolTip, tip);
}
inline void loadSettings(OperationContext &context)
{
    Call(context, &ScreenControls::loadSettings);
}
inline void showSettings(OperationContext &context)
{
    Call(context, &ScreenControls::showSettings);
}
inline void focusSettings(OperationContext &context)
{
    Call(context, &ScreenControls::focusSettings);
}
inline void endProgram(OperationContext &context)
{
    Call(context, &ScreenControls::endProgram);
}

} // namespace OnScreen
