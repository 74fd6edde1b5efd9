#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a Windows program run under Wine left behind.
struct WineResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QStringList lines() const; // standard output, line by line, without CR
};

// A Wine prefix of one test program's own, made fresh in the build tree by
// tests/support/wine-prefix.sh: it knows none of this machine's serial ports,
// and one server serves it until the object ends. Programs run without a
// display unless one is given, with Mono and Gecko switched off (nothing here
// needs them).
class WinePrefix
{
public:
    explicit WinePrefix(const QString &path);
    ~WinePrefix();
    WinePrefix(const WinePrefix &) = delete;
    WinePrefix &operator=(const WinePrefix &) = delete;

    // Removes what an earlier run left, makes the prefix and waits until it
    // has started; from then on the test may change its ports. A display set
    // before is Wine's services' too.
    bool create(QString *error);
    // No COM port of the prefix leads to a device of this machine, and the
    // device guard saw its server open none (else *error says which).
    bool knowsNoMachinePort(QString *error) const;

    QString path() const { return m_path; }
    void setDisplay(const QString &display) { m_display = display; }
    void setDllOverrides(const QString &overrides) { m_overrides = overrides; }
    void setVariable(const QString &name, const QString &value) { m_variables.insert(name, value); }
    QProcessEnvironment environment() const;
    // Puts a native DLL into the system folder in place of Wine's own, and
    // has Wine prefer it (name: "wlanapi").
    bool installNativeDll(const QString &file, const QString &name);

    // The user's roaming application-data folder (%APPDATA%) as a Linux path.
    QString appDataFolder() const;
    // C:\Program Files as a Linux path.
    QString programFilesFolder() const;
    // \\.\COM<number> opens device (a pseudo-terminal) from now on.
    bool mapComPort(int number, const QString &device);
    // A port in the registry's list of serial ports, as a driver would add it.
    bool addRegistryPort(const QString &driverName, const QString &portName);

    // Runs program (a Windows program, or "wine" tools such as "reg") with the
    // event loop going, so that a simulator in the test's own thread can answer.
    WineResult run(const QString &program, const QStringList &arguments,
                   int timeoutMs = 120000, const QByteArray &input = QByteArray()) const;
    // Waits until every program of the prefix has ended but Wine's own
    // services (wine returns from some programs, such as uninstallers, before
    // they have); false if one still runs after timeoutMs.
    bool waitForPrograms(int timeoutMs = 120000) const;

private:
    QString m_path;
    QString m_display;
    QString m_overrides = QStringLiteral("mscoree,mshtml=d");
    QProcessEnvironment m_variables;
};
