#pragma once

#include "host/NetworkNameSource.h"
#include "ui/HelpViewer.h"
#include "ui/UserPrompts.h"

#include <QStringList>

#include <functional>

// Stand-ins for the platform services the windows are handed, for the window
// tests on Linux and the Windows check program alike (Widgets only, no QtTest).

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
