/*
 * Makes the three windows, putting each one's pointer into the shared state before the next is
 * made, and ends them in reverse.
 */
#include "ui/ProgramWindows.h"

#include "ui/AboutBox.h"
#include "ui/AppState.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

ProgramWindows::ProgramWindows(AppState &state, const PlatformServices &services) : m_state(state)
{
    m_main = std::make_unique<TMainForm>(state, services);
    state.MainForm = m_main.get();
    m_settings = std::make_unique<TSettingsForm>(state, services);
    state.SettingsForm = m_settings.get();
    m_about = std::make_unique<TAboutBox>(state, services);
    state.AboutBox = m_about.get();
}

ProgramWindows::~ProgramWindows()
{
    // After an explicit destroy() this resets only null pointers, so the windows end once.
    destroy();
}

void ProgramWindows::destroy()
{
    m_about.reset();
    m_state.AboutBox = nullptr;
    m_settings.reset();
    m_state.SettingsForm = nullptr;
    m_main.reset();
    m_state.MainForm = nullptr;
}
