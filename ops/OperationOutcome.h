#pragma once

#include "ops/SharedState.h"

// How an operation ended, for whoever started it: the windows ignore it (the
// log and the status line said everything), zorvexctl turns it into its exit
// status and its JSON without reading what was logged.
enum class OperationOutcome
{
    // The controller did what was asked.
    OnSerial, // the controller answers on serial: found there, or switched to it
    OnWiFi,   // switched to Wi-Fi (which protocol answers is not probed)
    OnTcp,    // found on Wi-Fi over TCP, or swapped to TCP
    OnUdp,    // found on Wi-Fi over UDP, or swapped to UDP
    Done,     // the controller acknowledged the command (the reset)

    // It did not, or nothing was asked of it.
    NotFound,   // the controller did not answer, or did not accept the command
    NotChecked, // start-up check with Autoscan off: the remembered link is not probed
    NoRecord,   // start-up check: nothing is remembered for this network
    NoNetwork,  // start-up check: not connected to a Wi-Fi network
    NoProtocol, // no Wi-Fi protocol selected where the command needs one: nothing sent
    Declined,   // the user did not answer Yes: nothing sent
    Refused,    // another operation is still running: nothing done
    Stopped,    // the program is ending: the exchanges were cut short
};

// An operation's last word: whatever it found, a raised stop flag means its
// exchanges were cut short, so nothing it saw can be trusted.
inline OperationOutcome EndedAs(const SharedState &state, OperationOutcome outcome)
{
    return state.Closing.isRaised() ? OperationOutcome::Stopped : outcome;
}
