#include "app/RunApplication.h"

#include "app/StartupTrace.h"
#include "ui/AboutBox.h"
#include "ui/AppState.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QApplication>

#include <memory>

int RunApplication(const HostServices &services)
{
    // Closing the main window ends the program, even with the settings dialog open.
    QApplication::setQuitOnLastWindowClosed(false);
    AppState state;

    // The order matters: the settings load writes into the main window's controls.
    auto mainForm = std::make_unique<TMainForm>(state, services);
    state.MainForm = mainForm.get();
    auto settingsForm = std::make_unique<TSettingsForm>(state, services);
    state.SettingsForm = settingsForm.get();
    auto aboutBox = std::make_unique<TAboutBox>(state, services);
    state.AboutBox = aboutBox.get();

    QObject::connect(&state.Closing, &StopFlag::raised, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    mainForm->show();
    TraceFirstShown(mainForm.get());
    const int result = QApplication::exec();

    aboutBox.reset();
    state.AboutBox = nullptr;
    settingsForm.reset();
    state.SettingsForm = nullptr;
    mainForm.reset();
    state.MainForm = nullptr;
    return result;
}
