#pragma once

class QWidget;

// For the start-up benchmark: once the window is first on screen (exposed and
// painted), logs "main window shown <width>x<height> at <ns> ns after <us> us of
// processor time" as an info line of the category "zorvex.app": the time from
// the system's monotonic clock, the processor time the process has used so far.
// Does nothing unless that category's info lines are turned on, for example with
// QT_LOGGING_RULES="zorvex.app.info=true". Call right after showing the window.
void TraceFirstShown(QWidget *window);
