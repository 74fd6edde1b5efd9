#pragma once

#include "WinePrefix.h"

#include "VirtualDisplay.h"
#include "tools/ControllerSim.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Where the window tests run zorvex.exe: a virtual X display; a fresh Wine
// prefix of the test program's own whose one serial port, COM5, is the
// simulator's pseudo-terminal (and in the registry's port list, as Windows'
// serial driver lists it; none of the machine's ports); Native Wifi's stand-in
// (wlanapi.dll) reporting the network "Dome AP"; the simulator on 127.0.0.1
// over TCP and UDP, one port number for both. Set up once per test program.
class ZorvexOnWine
{
public:
    static constexpr int kCom = 5;
    static constexpr const char *kMainTitle = "Zorvex interface utility";
    static constexpr const char *kSettingsTitle = "Zorvex Settings";
    static constexpr const char *kBoxTitle = "Zorvex port utility"; // the message boxes'

    explicit ZorvexOnWine(const QString &prefixPath);

    // For initTestCase and cleanupTestCase; false with *error when it failed.
    // tearDown also checks that the prefix's server opened no device of this
    // machine.
    bool setUp(QString *error);
    bool tearDown(QString *error);

    WinePrefix &wine() { return m_wine; }
    ControllerSim &sim() { return m_sim; }
    QString scratchPath(const QString &name) const { return m_scratch.filePath(name); }

    // The settings file, as the program finds it under %APPDATA%.
    QString iniPath() const;
    // Replaces it, its folder made first (a fresh prefix has none).
    bool writeSettings(const QByteArray &bytes) const;
    QByteArray settings() const;

    // window-tool.exe with these arguments: its exit code, or -1 when it did
    // not end; *out gets what it printed.
    int tool(const QStringList &arguments, QByteArray *out = nullptr) const;

private:
    VirtualDisplay m_display;
    WinePrefix m_wine;
    QTemporaryDir m_scratch;
    ControllerSim m_sim;
};

// zorvex.exe from the deployed folder on the prefix, started by window-tool's
// run, with Wine's trace of the profile service on its error output; killed
// (with window-tool, whose job it is in) when the test leaves it running.
class RunningZorvex
{
public:
    explicit RunningZorvex(ZorvexOnWine &world);
    ~RunningZorvex();
    RunningZorvex(const RunningZorvex &) = delete;
    RunningZorvex &operator=(const RunningZorvex &) = delete;

    // Starts it; true once the process runs.
    bool start();
    QProcess &process() { return m_process; }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Waits up to ms for the process to end on its own: true when it did.
    bool endsWithin(int ms);
    // Its exit code as Windows has it once it has ended; -1 while it runs or
    // when none was reported.
    int exitCode();
    // How it ended: the exit code, how Wine's Linux process ended, and Wine's
    // last words.
    QString howEnded();
    // Its error output so far.
    QByteArray errorOutput();
    // Each key it wrote into the settings file through the profile service
    // (WritePrivateProfileStringW), in order: "[section] key=value". Traced
    // by Wine inside the process as each call is made, and read once it has
    // ended, so the count has no race with the file's own timestamps, and
    // counts the program's writes rather than Wine's rewrites of the file.
    QStringList settingsWrites();

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// Runs the event loop (the simulator answers from it) until done() or timeoutMs.
bool WaitFor(const std::function<bool()> &done, int timeoutMs);
// A Linux path as Wine's programs name it.
QString WinePath(QString path);
