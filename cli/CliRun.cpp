#include "cli/CliRun.h"

#include "cli/CliCommands.h"
#include "cli/CliDoctor.h"
#include "cli/CliFailure.h"
#include "cli/CliLog.h"
#include "cli/CliOperations.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CliPortWatch.h"
#include "cli/CliSet.h"
#include "cli/TerminalHost.h"
#include "cli/TerminalText.h"
#include "host/ComPortNumber.h"
#include "host/EndRequests.h"
#include "host/IniFileStore.h"
#include "host/NetworkNameSource.h"
#include "host/OperationLock.h"
#include "host/PortListSource.h"
#include "host/ProfileStore.h"
#include "host/SerialDevice.h"
#include "host/SettingsLocation.h"
#include "host/SettingsWriteError.h"
#include "host/SystemSources.h"
#include "link/DelayMs.h"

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

// What keeps a command from running on the record as loaded, if anything.
std::optional<CliFailure> CannotRun(const CliOptions &options, TerminalHost &host)
{
    // No port given, none remembered, none listed: ask for one.
    if (options.command == QLatin1String("test-com") && options.comNumber == 0 &&
        host.portText().isEmpty())
        return CliFailure::noPort();
    if (options.command != QLatin1String("swap"))
        return std::nullopt;
    if (!host.arvik60())
        return CliFailure::notArvik60();
    const int current = host.protocolIndex();
    if (current != 0 && current != 1)
        return CliFailure::noProtocol();
    return std::nullopt;
}

// Says on standard error why the command failed, unless the log lines already
// did; after a declined question only in plain mode, where nothing else would.
void TellFailure(const CliFailure &failure, const CliOptions &options)
{
    const QString &code = failure.code;
    if (code == QLatin1String("not-found") || code == QLatin1String("no-record") ||
        code == QLatin1String("not-checked"))
        return;
    if (code == QLatin1String("declined") && options.json)
        return;
    PrintError(failure.message);
}

// Takes the operation lock, waiting for its holder unless --no-wait. The
// failure that ends the command here, if any.
std::optional<CliFailure> TakeOperationLock(OperationLock &lock, const CliOptions &options,
                                            const StopFlag &stop)
{
    bool told = false;
    for (;;) {
        switch (lock.tryTake()) {
        case OperationLock::Outcome::Taken:
            return std::nullopt;
        case OperationLock::Outcome::Unavailable:
            // Without a place for the lock the command still runs alone here.
            if (!options.quiet)
                PrintError(lock.errorString() + QStringLiteral(" (running without it)"));
            return std::nullopt;
        case OperationLock::Outcome::Busy:
            break;
        }
        if (options.noWait)
            return CliFailure::busy(lock.lockPath());
        if (!told && !options.quiet) {
            PrintError(QStringLiteral("waiting for another program to finish talking to the "
                                      "controller..."));
            told = true;
        }
        DelayMs(kLockPollMs, &stop);
        if (stop.isRaised())
            return CliFailure::interrupted(QStringLiteral("interrupted"));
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
    doctor.reportFile = options.reportFile;
    const int status = RunDoctor(doctor, stop);
    if (status == ExitInterrupted)
        PrintError(QStringLiteral("interrupted"));
    return status;
}

// Ends the command on a failure: said on standard error and, with --json, in
// the one object.
int EndWith(const CliFailure &failure, const CliOptions &options, const CliOutput &output,
            TerminalHost &host, bool ok = false)
{
    TellFailure(failure, options);
    output.printEnd(host, ok, failure);
    return failure.exitStatus;
}

// set: the record as loaded under the lock, changed as asked, saved as the
// settings dialog saves it; then shown as status shows it.
int RunSetCommand(const CliOptions &options, TerminalHost &host, ProfileStore &store,
                  const QString &network, const CliOutput &output)
{
    ApplySetOptions(options, host);
    try {
        SaveNetworkRecord(store, network, host.toSave());
    } catch (const SettingsWriteError &error) {
        return EndWith(CliFailure::saveFailed(error.userMessage()), options, output, host);
    }
    const NetworkRecord saved = LoadNetworkRecord(store, network);
    host.load(saved);
    output.printStatus(host, saved);
    return ExitOk;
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

    const QString iniPath = SettingsFilePath();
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

    if (network.isEmpty())
        return EndWith(CliFailure::noNetwork(), options, output, host);
    const QString unreadable = IniFileStore(iniPath).whyUnreadable();
    if (!unreadable.isEmpty())
        return EndWith(CliFailure::unreadableSettings(iniPath, unreadable), options, output, host);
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
    if (const auto failure = TakeOperationLock(lock, options, host.state().Closing))
        return EndWith(*failure, options, output, host);
    // Read under the lock: what the window saved last is what counts.
    const NetworkRecord record = LoadNetworkRecord(*store, network);
    host.load(record);
    if (options.command == QLatin1String("set"))
        return RunSetCommand(options, host, *store, network, output);
    if (const auto failure = CannotRun(options, host))
        return EndWith(*failure, options, output, host);
    const QString note = DefaultPortNote(options, record.comPort, host.portText());
    if (options.command == QLatin1String("test-com") && !note.isEmpty() && !options.quiet)
        PrintError(note);
    // Nobody waits on a question that is not answered yet.
    std::optional<CliFailure> retakeFailure;
    host.setQuestionLock([&lock] { lock.release(); },
                         [&] {
                             retakeFailure = TakeOperationLock(lock, options, host.state().Closing);
                             return !retakeFailure;
                         });
    qCInfo(lcCli) << "running" << options.command;
    const OperationOutcome outcome =
        RunCliOperation(FindCliCommand(options.command)->operation, options, host);
    if (retakeFailure)
        return EndWith(*retakeFailure, options, output, host);
    if (const auto failure = FailureOf(outcome, options.command))
        return EndWith(*failure, options, output, host);

    if (SavesOnSuccess(options.command) && !options.noSave) {
        try {
            SaveNetworkRecord(*store, network, host.toSave());
        } catch (const SettingsWriteError &error) {
            // The operation did what it should; only its record is lost.
            return EndWith(CliFailure::saveFailed(error.userMessage()), options, output, host,
                           true);
        }
    }
    output.printEnd(host, true, std::nullopt);
    return ExitOk;
}
