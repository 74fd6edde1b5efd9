#pragma once

#include <QString>

// How an operation tells the user what it does: the activity log and the status
// line. "Refresh" shows what was logged so far while the operation goes on.
class Reporting
{
public:
    virtual ~Reporting() = default;
    virtual void clearLog() = 0;
    virtual void log(const QString &line) = 0;
    virtual void logBlank() = 0;
    virtual void setStatus(const QString &text) = 0;
    virtual void clearStatus() = 0;
    virtual void refresh() = 0;
};
