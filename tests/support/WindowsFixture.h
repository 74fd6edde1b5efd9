#pragma once

#include "PseudoTerminal.h"
#include "TempConfig.h"

#include "host/NetworkNameSource.h"
#include "ui/AppState.h"
#include "ui/HelpViewer.h"
#include "ui/PlatformServices.h"
#include "ui/ProgramWindows.h"
#include "ui/UserPrompts.h"

#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;

// A Wi-Fi name that a test sets directly, and why there is none.
class FixedNetworkName : public NetworkNameSource
{
public:
    QString ssid;
    NoNetworkReason reason = NoNetworkReason::Unexplained;
    int calls = 0;
    QString GetNetworkSSID() override
    {
        ++calls;
        return ssid;
    }
    NetworkNameReading readNetworkName() override
    {
        NetworkNameReading reading;
        reading.ssid = GetNetworkSSID();
        if (reading.ssid.isEmpty())
            reading.reason = reason;
        return reading;
    }
};

// Answers the program's dialogs from a script and records what was asked.
class ScriptedPrompts : public UserPrompts
{
public:
    QList<bool> answers; // taken in order; an empty script answers No
    QStringList questions;
    QStringList messages;
    // A missing network's message: cause and fix as two lines, and the
    // settings page offered, if any. Looking again is taken from the script
    // (an empty one closes), after beforeLookingAgain has run.
    QList<bool> lookAgain;
    QStringList settingsPages;
    std::function<void()> beforeLookingAgain;
    QStringList errors;
    int beeps = 0;
    bool confirm(QWidget *, const QString &question) override
    {
        questions << question;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void inform(QWidget *, const QString &message) override { messages << message; }
    bool lookAgainForNetwork(QWidget *, const NoNetworkAdvice &advice) override;
    void showError(QWidget *, const QString &message) override { errors << message; }
    void beep() override { ++beeps; }
};

class CountingHelp : public HelpViewer
{
public:
    int shown = 0;
    void showContents() override { ++shown; }
};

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
