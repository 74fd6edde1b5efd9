#pragma once

#include "link/ControllerSession.h"
#include "ops/SharedState.h"

#include <QString>

class TMainForm;
class TSettingsForm;
class TAboutBox;

// The process-wide values of the windowed program: what the operations share,
// the controller link, the three windows and where the settings file lives. One
// instance lives for the whole run (app/RunApplication.cpp); tests make their own.
struct AppState : SharedState
{
    // The serial port and the exchanges; the settings dialog tells it where the
    // Host and Port fields and the ports folder are.
    ControllerSession Link{&Closing};

    TMainForm *MainForm = nullptr;
    TSettingsForm *SettingsForm = nullptr;
    TAboutBox *AboutBox = nullptr;

    QString IniFileName; // "Zorva.ini", set when the main window is created
    QString IniFilePath; // full path of the settings file

    // The end was asked for from outside (a termination signal, a logout): a
    // failed last save is written to the error output instead of a message box.
    bool EndRequestedBySystem = false;
};
