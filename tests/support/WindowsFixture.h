#pragma once

#include "PseudoTerminal.h"
#include "StandInServices.h"
#include "TempConfig.h"

#include "ui/AppState.h"
#include "ui/PlatformServices.h"
#include "ui/ProgramWindows.h"

#include <QStringList>

#include <memory>

class QComboBox;

// The three windows made as the program makes them, with a temporary settings
// folder, scripted dialogs and a Wi-Fi name of the test's choosing. The settings
// file is the real one; the serial port list is the real ports folder only, with
// ports added through addPort.
class WindowsFixture
{
public:
    WindowsFixture();
    ~WindowsFixture();

    // Makes the windows in the program's order. nameSource defaults to `name`.
    void create(NetworkNameSource *nameSource = nullptr);
    // Destroys them in reverse order, as at program end (the dialog saves once more).
    void destroy();

    QString configDir() const; // where Zorva.ini lives
    QString portsDir() const;  // the ports folder beside it (created on demand)
    // Adds a serial port of the test's own to the ports folder: a link named
    // name to a pseudo-terminal the fixture keeps open. The windows know no
    // other ports.
    bool addPort(const QString &name) const;
    QString iniText() const; // the settings file as it is on disk
    void writeIni(const QByteArray &bytes) const;

    TempConfig config;
    AppState state;
    FixedNetworkName name;
    ScriptedPrompts prompts;
    CountingHelp help;
    PlatformServices services;

    TMainForm *main() const { return m_windows ? m_windows->main() : nullptr; }
    TSettingsForm *settings() const { return m_windows ? m_windows->settings() : nullptr; }
    TAboutBox *about() const { return m_windows ? m_windows->about() : nullptr; }

private:
    PseudoTerminal m_terminal;
    std::unique_ptr<ProgramWindows> m_windows;
};

// A combo box's entries, in order.
QStringList ComboItems(const QComboBox *box);
