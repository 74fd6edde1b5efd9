#pragma once

#include "EndToEnd.h"

#include "ui/AppState.h"

#include <QMetaType>
#include <QStringList>

#include <functional>
#include <optional>

// One row of an end-to-end table: the world before, what the user does, and what
// the program must show and send.
struct Scenario
{
    // Before.
    QString ini;        // the settings file; "{PORT}" is the simulator's port
    bool listen = true; // the simulator listens on TCP and UDP
    ControllerSim::Interface interfaceKind = ControllerSim::Interface::Serial;
    ControllerSim::Protocol protocol = ControllerSim::Protocol::Tcp;
    ControllerSim::Faults faults;
    std::optional<QString> portText; // typed into the port box after start-up
    QList<bool> answers;             // to the questions, in order

    // What the user does.
    std::function<void(EndToEnd &)> act;

    // After.
    QStringList log;
    QString status;
    int index = -1;
    bool selectorEnabled = true;
    TActiveInterface active = aiNone;
    QStringList received; // "Link command xN" runs
    QStringList questions;
    std::optional<ControllerSim::Interface> simInterface;
    std::optional<bool> settingsShown;
    std::optional<QString> portBoxText;
    QStringList savedLines; // in the settings file once the dialog has closed
};
Q_DECLARE_METATYPE(Scenario)

// Runs a row and checks everything it names. Use inside a QtTest function.
void RunScenario(NetworkManagerMock &network, const Scenario &row);

// The settings file with one section for the test network "Dome AP".
QString DomeSection(const QStringList &keys);
