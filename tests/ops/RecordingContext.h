#pragma once

#include "ops/OperationContext.h"
#include "ops/OperationFeedback.h"
#include "ops/ScreenControls.h"

#include <QSet>
#include <QStringList>

// A controller in the test's hands: it answers on one link only, as the real one
// does, moves when told to switch, and keeps quiet to the commands in `silent`.
struct ScriptedController
{
    enum class Link
    {
        Nowhere,
        Serial,
        Tcp,
        Udp
    };
    Link where = Link::Nowhere;
    QList<int> comPorts = {5}; // the ports it answers on when on serial
    QSet<QString> silent;      // commands it never answers

    // The controller's reply to cmd sent over link (port for serial).
    QString reply(Link link, int port, const QString &cmd);
};

// The controller link as a test sees it: every exchange is recorded and answered
// at once by the scripted controller.
class ScriptedLink final : public ControllerLink
{
public:
    ScriptedController controller;
    QStringList exchanges;

    // Recorded as "Serial <port> <command> <count>" and "Serial <port> probe".
    QString SerialString(int ComPortNo, const QString &CmdStr, int Count) override;
    bool IsSerialActive(int ComPortNo) override;
    // Recorded as "TCP <command> <count>" and "TCP probe".
    QString TCPString(const QString &CmdStr, int Count) override;
    bool IsWifiActiveTCP() override;
    // Recorded as "UDP <command> <count>" and "UDP probe".
    QString UDPString(const QString &CmdStr, int Count) override;
    bool IsWifiActiveUDP() override;
    // The scripted controller's serial devices always open: no notes.
};

// The one-operation rule as the user would see it, as lines: "started",
// "ended", "refused".
class RecordingFeedback final : public OperationFeedback
{
public:
    QStringList events;
    void operationStarted() override { events << QStringLiteral("started"); }
    void operationEnded() override { events << QStringLiteral("ended"); }
    void commandRefused() override { events << QStringLiteral("refused"); }
};

// OperationContext without any window: every report, question, wait and exchange
// is recorded, the questions are answered from a script, and the link is a
// ScriptedLink. It records its own screen too, unless told to have none, as a
// terminal. Nothing here sleeps.
class RecordingContext final : public OperationContext, public ScreenControls
{
public:
    // Before.
    SharedState shared;
    QString ssid = QStringLiteral("Dome AP");
    NoNetworkReason noNetworkReason = NoNetworkReason::Unexplained; // when ssid is empty
    QString port = QStringLiteral("COM5");
    QStringList ports;
    bool autoscanChecked = false;
    bool arvik60Checked = false;
    bool hasScreen = true;
    int index = -1;
    bool selectorEnabled = true;
    QString tip = QStringLiteral("TCP (ASCOM)    UDP (Orbalin)");
    QList<bool> answers;   // taken in order; an empty script answers No
    ScriptedLink scripted; // its controller before, its exchanges after
    RecordingFeedback feedback;

    // After.
    QStringList logLines;
    QString status = QStringLiteral("Active Port");
    QStringList questions;
    // Messages; a missing network's as its cause and fix, a line each.
    QStringList messages;
    QStringList busy; // "Disable", "wait 500", "Enable", in order
    QStringList view; // "settings shown", "focus Settings", "program ended"
    int refreshes = 0;

    RecordingContext() { shared.Feedback = &feedback; }

    SharedState &state() override { return shared; }
    ControllerLink &link() override { return scripted; }
    QString GetNetworkSSID() override { return ssid; }
    NetworkNameReading readNetworkName() override;
    void wait(int ms) override { busy << QStringLiteral("wait ") + QString::number(ms); }
    ScreenControls *screen() override { return hasScreen ? this : nullptr; }

    void clearLog() override { logLines.clear(); }
    void log(const QString &line) override { logLines << line; }
    void logBlank() override { logLines << QString(); }
    void setStatus(const QString &text) override { status = text; }
    void clearStatus() override { status.clear(); }
    void refresh() override { ++refreshes; }

    void DisableButtons() override { busy << QStringLiteral("Disable"); }
    void EnableButtons() override { busy << QStringLiteral("Enable"); }

    bool confirm(const QString &question) override
    {
        questions << question;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void inform(const QString &message) override { messages << message; }
    bool lookAgainForNetwork(const NoNetworkAdvice &advice) override;

    QString portText() override { return port; }
    QStringList portList() override { return ports; }
    void setPortText(const QString &text) override { port = text; }
    bool autoscan() override { return autoscanChecked; }
    bool arvik60() override { return arvik60Checked; }
    int protocolIndex() override { return index; }
    void setProtocolIndex(int value) override;
    void setProtocolEnabled(bool enabled) override { selectorEnabled = enabled; }
    void setProtocolTip(const QString &text) override { tip = text; }
    void loadSettings() override { view << QStringLiteral("settings loaded"); }
    void showSettings() override { view << QStringLiteral("settings shown"); }
    void focusSettings() override { view << QStringLiteral("focus Settings"); }
    void endProgram() override { view << QStringLiteral("program ended"); }
};
