#pragma once

struct PlatformServices;

// The program's run once the application object exists: makes the three windows
// in their fixed order, shows the main window (which runs the start-up check),
// runs the message loop until the main window closes, then destroys the windows
// in reverse order (the settings dialog saves once more). Returns the exit status.
int RunApplication(const PlatformServices &services);
