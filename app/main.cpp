#include "app/AppState.h"
#include "app/Platform.h"
#include "ui/AboutBox.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zorvex port utility"));
    // Closing the main window ends the program, even with the settings dialog open.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::unique_ptr<Platform> platform = MakePlatform();
    AppState state;

    // The order matters: the settings load writes into the main window's controls.
    auto mainForm = std::make_unique<TMainForm>(state, platform->services);
    state.MainForm = mainForm.get();
    auto settingsForm = std::make_unique<TSettingsForm>(state, platform->services);
    state.SettingsForm = settingsForm.get();
    auto aboutBox = std::make_unique<TAboutBox>(state, platform->services);
    state.AboutBox = aboutBox.get();

    QObject::connect(&state.Closing, &StopFlag::raised, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    mainForm->show();
    const int result = QApplication::exec();

    // The windows go in reverse order; the settings dialog saves once more.
    aboutBox.reset();
    state.AboutBox = nullptr;
    settingsForm.reset();
    state.SettingsForm = nullptr;
    mainForm.reset();
    state.MainForm = nullptr;
    return result;
}
