#include "app/RunApplication.h"

#include "app/QuitEvents.h"
#include "app/StartupTrace.h"
#include "host/EndRequests.h"
#include "host/NetworkNameSource.h"
#include "ui/AppState.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"

#include <QApplication>
#include <QSessionManager>

namespace {

// The loop ends with exit(), not quit(): quit() would first offer every open
// window a close event, and the settings dialog refuses to close when its
// save fails, which would cancel the end. The dialog saves once, as the
// windows are destroyed.
void ExitWhenClosing(AppState &state, QObject &run)
{
    QObject::connect(
        &state.Closing, &StopFlag::raised, &run, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
}

} // namespace

int RunApplication(const PlatformServices &services)
{
    // Closing the main window ends the program, even with the settings dialog open.
    QApplication::setQuitOnLastWindowClosed(false);
    AppState state;

    // The Wi-Fi name is asked for while the windows are built; the settings
    // load, which needs it, takes the answer. Asked again once they are
    // built, for the start-up check, which takes that answer as the window
    // comes up.
    if (services.networkName)
        services.networkName->startLookup();
    ProgramWindows windows(state, services);
    if (services.networkName)
        services.networkName->startLookup();

    // The run's own context: a queued call still pending when the run ends dies
    // with it instead of ending a later loop.
    QObject run;
    ExitWhenClosing(state, run);

    // Asked to end from outside (a termination signal, the session logging out):
    // nobody may be at the screen to answer a message box.
    const auto endFromOutside = [&state] {
        state.EndRequestedBySystem = true;
        state.Closing.raise();
        QCoreApplication::exit(0); // also ends a message box waiting for an answer
    };
    EndRequests endRequests;
    QObject::connect(&endRequests, &EndRequests::requested, &run, endFromOutside);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &run,
                     [endFromOutside](QSessionManager &) { endFromOutside(); });
    // A session that saved only its local state at logout ends the program with
    // a Quit event instead.
    QuitEvents quitEvents;
    QObject::connect(&quitEvents, &QuitEvents::requested, &run, endFromOutside);

    windows.main()->show();
    TraceFirstShown(windows.main());
    const int result = QApplication::exec();

    // The settings dialog saves once more as it is destroyed; a failed save is
    // shown (or, when the system ended the program, written to the error output)
    // and the program still ends.
    windows.destroy();
    return result;
}
