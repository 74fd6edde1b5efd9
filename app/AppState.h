#pragma once

#include "link/StopFlag.h"

#include <QString>
#include <QtGlobal>

class TMainForm;
class TSettingsForm;
class TAboutBox;

// Which of the controller's two host interfaces the program believes is active.
enum TActiveInterface : quint8
{
    aiSerial = 0,
    aiWiFi = 1,
    aiNone = 2
};

// The process-wide values every window and operation shares. One instance lives
// for the whole run (app/main.cpp); tests make their own.
struct AppState
{
    TMainForm *MainForm = nullptr;
    TSettingsForm *SettingsForm = nullptr;
    TAboutBox *AboutBox = nullptr;

    QString IniFileName; // "Zorva.ini", set when the main window is created
    QString IniFilePath; // full path of the settings file

    TActiveInterface ActiveInterface = aiSerial;
    bool ProtocolTouched = false; // the protocol selector just lost the focus

    // An operation is running: no second one may start inside its waits.
    bool OperationRunning = false;

    // Raised when the main window closes, so that a waiting exchange ends at once.
    StopFlag Closing;
};
