#pragma once

#include <memory>

struct AppState;
struct PlatformServices;
class TMainForm;
class TSettingsForm;
class TAboutBox;

// The three windows of a run, made and ended in the one order that works: the
// main window first (it fixes the settings path), then the settings dialog (its
// load writes into the main window's controls), then the about box; ended in
// reverse, so that the dialog's last save still has the main window to log
// into. The program and the window tests both make them here.
class ProgramWindows
{
public:
    ProgramWindows(AppState &state, const PlatformServices &services);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    // Ends them now, as at program end (the dialog saves once more); once only.
    void destroy();

    TMainForm *main() const { return m_main.get(); }
    TSettingsForm *settings() const { return m_settings.get(); }
    TAboutBox *about() const { return m_about.get(); }

private:
    AppState &m_state;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<TSettingsForm> m_settings;
    std::unique_ptr<TAboutBox> m_about;
};
