#include "cli/CliRun.h"

#include "cli/CliDoctor.h"
#include "cli/CliLog.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CliPortWatch.h"
#include "cli/TerminalHost.h"
#include "cli/TerminalText.h"
#include "host/ComPortNumber.h"
#include "host/EndRequests.h"
#include "host/NetworkNameSource.h"
#include "host/OperationLock.h"
#include "host/PortListSource.h"
#include "host/ProfileStore.h"
#include "host/SerialDevice.h"
#include "host/SettingsLocation.h"
#include "host/SettingsWriteError.h"
#include "host/SystemSources.h"
#include "link/DelayMs.h"
#include "ops/InterfaceSwitch.h"
#include "ops/LinkTests.h"
#include "ops/ProtocolSwap.h"
#include "ops/StartupCheck.h"
#include "ops/WifiReset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int kLockPollMs = 100;

void PrintError(const QString &message)
{
    std::fprintf(stderr, "zorvexctl: %s\n", TerminalText(message).constData());
    std::fflush(stderr);
}

// Why the settings file cannot be read, or empty when it can (or is not there yet).
QString UnreadableReason(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QString();
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}

// Runs the operation of a command that talks to the controller; true when it
// did what the command promises.
bool RunOperation(const CliOptions &options, TerminalHost &host)
{
    SharedState &state = host.state();
    const QString &command = options.command;
    if (command == QLatin1String("probe")) {
        host.setAutoscan(true); // as with Autoscan on
        RunStartupCheck(host);
        return !host.status().isEmpty();
    }
    if (command == QLatin1String("test-com")) {
        if (options.comNumber != 0)
            host.setPortText(QStringLiteral("COM") + QString::number(options.comNumber));
        RunTestCom(host);
        return !host.status().isEmpty();
    }
    if (command == QLatin1String("test-wifi")) {
        if (!options.host.isEmpty())
            host.setHost(options.host);
        if (options.port != 0)
            host.setPort(options.port);
        RunTestWiFi(host);
        return !host.status().isEmpty();
    }
    if (command == QLatin1String("test-all")) {
        RunTestAll(host);
        return !host.status().isEmpty();
    }
    if (command == QLatin1String("switch")) {
        const TActiveInterface before = state.ActiveInterface;
        state.ProtocolTouched = false; // an interface switch, never the swap
        RunSwitch(host);
        return state.ActiveInterface != before && state.ActiveInterface != aiNone;
    }
    if (command == QLatin1String("swap")) {
        if (!host.arvik60()) {
            PrintError(QStringLiteral("swap is for Arvik-60 controllers: the record's Arvik-60 "
                                      "option is off"));
            return false;
        }
        const int current = host.protocolIndex();
        if (current != 0 && current != 1) {
            PrintError(QStringLiteral("no Wi-Fi protocol remembered: run test-wifi first"));
            return false;
        }
        host.setProtocolIndex(1 - current); // the protocol wanted
        RunProtocolSwap(host);
        return !host.status().isEmpty();
    }
    // reset
    RunWifiReset(host);
    return host.loggedLines().contains(QStringLiteral("Zorvex Wi-Fi controller reset."));
}

// Takes the operation lock, waiting for its holder unless --no-wait. False
// with the exit status when the command must end here.
bool TakeOperationLock(OperationLock &lock, const CliOptions &options, const StopFlag &stop,
                       int &exitStatus)
{
    bool told = false;
    for (;;) {
        switch (lock.tryTake()) {
        case OperationLock::Outcome::Taken:
            return true;
        case OperationLock::Outcome::Unavailable:
            // Without a place for the lock the command still runs alone here.
            if (!options.quiet)
                PrintError(lock.errorString() + QStringLiteral(" (running without it)"));
            return true;
        case OperationLock::Outcome::Busy:
            break;
        }
        if (options.noWait) {
            PrintError(QStringLiteral("another program is talking to the controller (%1 is "
                                      "locked); not waiting")
                           .arg(QDir::toNativeSeparators(lock.lockPath())));
            exitStatus = ExitFailed;
            return false;
        }
        if (!told && !options.quiet) {
            PrintError(QStringLiteral("waiting for another program to finish talking to the "
                                      "controller..."));
            told = true;
        }
        DelayMs(kLockPollMs, &stop);
        if (stop.isRaised()) {
            exitStatus = ExitInterrupted;
            return false;
        }
    }
}

// The check of this computer asks NetworkManager itself, with Ctrl+C heard
// from the start.
int RunDoctorCommand(const CliOptions &options, const QString &iniPath, const QString &portsDir)
{
    StopFlag stop;
    EndRequests endRequests;
    QObject::connect(&endRequests, &EndRequests::requested, &stop, [&stop] { stop.raise(); });
    DoctorSetup doctor;
    doctor.iniPath = iniPath;
    doctor.portsDir = portsDir;
    doctor.network = options.networkGiven ? options.network : QString();
    doctor.json = options.json;
    doctor.probe = options.probe;
    const int status = RunDoctor(doctor, stop);
    if (status == ExitInterrupted)
        PrintError(QStringLiteral("interrupted"));
    return status;
}

} // namespace

int RunCli(const QStringList &arguments)
{
    CliOptions options;
    QString error;
    switch (ParseCliOptions(arguments, options, error)) {
    case CliParse::Help:
        std::fputs(CliHelpText().toLocal8Bit().constData(), stdout);
        return ExitOk;
    case CliParse::Version:
        std::printf("zorvexctl %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return ExitOk;
    case CliParse::Error:
        PrintError(error);
        return ExitUsage;
    case CliParse::Run:
        break;
    }

    const QString iniPath =
        JoinPath(SettingsDirectory(UserConfigBase()), QStringLiteral("Zorva.ini"));
    const QString portsDir = PortsDirBeside(iniPath);
    if (options.command == QLatin1String("doctor"))
        return RunDoctorCommand(options, iniPath, portsDir);
    if (options.watch)
        return RunPortWatch(options, portsDir); // needs no network
    const std::unique_ptr<NetworkNameSource> networkName =
        options.networkGiven ? nullptr : MakeSystemNetworkName();
    const QString network = options.networkGiven ? options.network : networkName->GetNetworkSSID();

    TerminalHost::Setup setup;
    setup.network = network;
    setup.networkGiven = options.networkGiven;
    setup.networkName = networkName.get();
    setup.portsDir = portsDir;
    setup.portList = [portsDir] { return MakeSystemPortList(portsDir)->serialPorts(); };
    setup.printLog = !options.json && !options.quiet;
    setup.assumeYes = options.yes;
    TerminalHost host(setup);
    CliOutput output(options, network);

    // Ctrl+C, SIGTERM, SIGHUP: a running exchange ends at once, nothing is saved.
    EndRequests endRequests;
    QObject::connect(&endRequests, &EndRequests::requested, &host.state().Closing,
                     [&host] { host.state().Closing.raise(); });

    if (options.command == QLatin1String("ports")) {
        const std::unique_ptr<ProfileStore> store = MakeSystemProfileStore(iniPath);
        if (!network.isEmpty())
            host.load(LoadNetworkRecord(*store, network));
        QList<CliOutput::Port> ports;
        for (const QString &entry : host.portList()) {
            const int number = GetComPortNumber(entry);
            ports.append({entry, number, SerialDeviceForPort(number, portsDir)});
        }
        output.printPorts(host, ports);
        return ExitOk;
    }

    if (network.isEmpty()) {
        const QString message =
            QStringLiteral("not connected to a Wi-Fi network (give one with --network NAME)");
        PrintError(message);
        output.printFailure(host, false, message);
        return ExitNoNetwork;
    }
    const QString unreadable = UnreadableReason(iniPath);
    if (!unreadable.isEmpty()) {
        const QString message = QStringLiteral("cannot read the settings file %1: %2")
                                    .arg(QDir::toNativeSeparators(iniPath), unreadable);
        PrintError(message);
        output.printFailure(host, false, message);
        return ExitSettingsFile;
    }
    const std::unique_ptr<ProfileStore> store = MakeSystemProfileStore(iniPath);

    if (options.command == QLatin1String("status")) {
        const NetworkRecord record = LoadNetworkRecord(*store, network);
        host.load(record);
        output.printStatus(host, record);
        return ExitOk;
    }

    // One operation at a time on this machine: the window or another zorvexctl
    // may be talking to the controller.
    OperationLock lock(iniPath);
    int exitStatus = ExitOk;
    if (!TakeOperationLock(lock, options, host.state().Closing, exitStatus)) {
        const QString message =
            exitStatus == ExitInterrupted
                ? QStringLiteral("interrupted")
                : QStringLiteral("another program is talking to the controller");
        if (exitStatus == ExitInterrupted)
            PrintError(message);
        output.printFailure(host, false, message);
        return exitStatus;
    }
    // Read under the lock: what the window saved last is what counts.
    host.load(LoadNetworkRecord(*store, network));
    qCInfo(lcCli) << "running" << options.command;
    const bool ok = RunOperation(options, host);

    if (host.state().Closing.isRaised()) {
        PrintError(QStringLiteral("interrupted; nothing saved"));
        output.printFailure(host, false, QStringLiteral("interrupted"));
        return ExitInterrupted;
    }
    if (ok && SavesOnSuccess(options.command) && !options.noSave) {
        try {
            SaveNetworkRecord(*store, network, host.toSave());
        } catch (const SettingsWriteError &failure) {
            PrintError(failure.userMessage());
            output.printFailure(host, true, failure.userMessage());
            return ExitSettingsFile;
        }
    }
    output.printResult(host, ok);
    return ok ? ExitOk : ExitFailed;
}
