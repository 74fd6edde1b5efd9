#pragma once

#include "ui/AppState.h"
#include "ui/PlatformServices.h"
#include "ui/UserPrompts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class NetworkNameSource;
class ProgramWindows;
class TMainForm;
class TSettingsForm;

// Says yes or no to the program's questions from a list, in order (no once it
// runs out); messages go unseen.
class ListedAnswers : public UserPrompts
{
public:
    QList<bool> answers;
    bool confirm(QWidget *, const QString &) override
    {
        return !answers.isEmpty() && answers.takeFirst();
    }
    void inform(QWidget *, const QString &) override {}
    bool lookAgainForNetwork(QWidget *, const NoNetworkAdvice &) override { return false; }
    void showError(QWidget *, const QString &) override {}
    void beep() override {}
};

// The program's windows as it makes them on Linux, over a settings file in a
// scratch folder and with the serial ports of the ports folder beside it only,
// so no device of the machine is listed or opened: what one measured operation
// runs in.
class BenchWindows
{
public:
    BenchWindows();
    ~BenchWindows();
    BenchWindows(const BenchWindows &) = delete;
    BenchWindows &operator=(const BenchWindows &) = delete;

    QString portsDir() const; // created on demand
    void writeIni(const QByteArray &bytes) const;
    // Makes the windows in the program's order, and ends them in reverse.
    void create(NetworkNameSource *name);
    void destroy();

    TMainForm *main() const;
    TSettingsForm *settings() const;

    AppState state;
    ListedAnswers prompts;

private:
    QTemporaryDir m_config;
    PlatformServices m_services;
    std::unique_ptr<ProgramWindows> m_windows;
};
