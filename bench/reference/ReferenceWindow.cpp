// The fair yardstick for the program's start-up: the utility's three windows
// as a user with a record first sees them (the main window; the settings
// dialog and the about box made but hidden), with the same controls, menus and fonts but
// no logic, and linked with Qt Widgets only: no Network, SerialPort or D-Bus
// of its own, no settings file, no port list. Traced like the program.
//   zorvex-reference-window
#include "ReferenceAboutBox.h"
#include "ReferenceMainWindow.h"
#include "ReferenceSettingsDialog.h"

#include "app/StartupTrace.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ReferenceSettingsDialog settings;
    ReferenceAboutBox about;
    ReferenceMainWindow window(&settings);
    window.show();
    TraceFirstShown(&window);
    return QApplication::exec();
}
