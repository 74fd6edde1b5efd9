#pragma once

#include <QString>

// What only a window shows of an operation besides its log lines and values:
// the log's clearing and the status line, the busy buttons, the protocol
// selector's state, and where the user is sent next. A terminal has none of it
// (OperationContext::screen() is null there); ops/OnScreen.h calls it.
class ScreenControls
{
public:
    virtual ~ScreenControls() = default;

    // The log and the status line. "Refresh" shows what was logged so far while
    // the operation goes on.
    virtual void clearLog() = 0;
    virtual void setStatus(const QString &text) = 0;
    virtual void clearStatus() = 0;
    virtual void refresh() = 0;

    // The busy state around an operation's exchanges; EnableButtons ends it
    // after its closing pause.
    virtual void DisableButtons() = 0;
    virtual void EnableButtons() = 0;

    // The protocol selector.
    virtual void setProtocolEnabled(bool enabled) = 0;
    virtual void setProtocolTip(const QString &tip) = 0;

    // Fills the windows from the network's record again: the network became
    // known only after they were made.
    virtual void loadSettings() = 0;
    // Sends the user to the settings dialog.
    virtual void showSettings() = 0;
    // Puts the keyboard focus on the way to the settings.
    virtual void focusSettings() = 0;
    // Ends the program.
    virtual void endProgram() = 0;
};
