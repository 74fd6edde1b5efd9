#pragma once

#include "ops/OperationContext.h"
#include "ops/ScreenControls.h"

struct AppState;
struct PlatformServices;

// The operations' view of the windows: reporting goes to the main window's log
// and status line, the busy state to the settings dialog, the view values to
// their controls, and the link is the run's one controller session
// (AppState::Link). It is its own screen. Holds nothing of its own, so one is
// made wherever a handler runs an operation.
class WindowContext final : public OperationContext, public ScreenControls
{
public:
    WindowContext(AppState &state, const PlatformServices &services);

    SharedState &state() override;
    ControllerLink &link() override;
    QString GetNetworkSSID() override;
    NetworkNameReading readNetworkName() override;
    void wait(int ms) override;
    ScreenControls *screen() override { return this; }

    void clearLog() override;
    void log(const QString &line) override;
    void logBlank() override;
    void setStatus(const QString &text) override;
    void clearStatus() override;
    void refresh() override;

    void DisableButtons() override;
    void EnableButtons() override;

    bool confirm(const QString &question) override;
    void inform(const QString &message) override;
    bool lookAgainForNetwork(const NoNetworkAdvice &advice) override;

    QString portText() override;
    QStringList portList() override;
    void setPortText(const QString &text) override;
    bool autoscan() override;
    bool arvik60() override;
    int protocolIndex() override;
    void setProtocolIndex(int index) override;

    void setProtocolEnabled(bool enabled) override;
    void setProtocolTip(const QString &tip) override;
    void loadSettings() override;
    void showSettings() override;
    void focusSettings() override;
    void endProgram() override;

private:
    AppState &m_state;
    const PlatformServices &m_services;
};
