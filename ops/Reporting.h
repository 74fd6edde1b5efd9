#pragma once

#include <QString>

// How an operation tells the user what it does: the activity log, line by line.
// A window also clears the log and has a status line (ScreenControls).
class Reporting
{
public:
    virtual ~Reporting() = default;
    virtual void log(const QString &line) = 0;
    virtual void logBlank() = 0;
};
