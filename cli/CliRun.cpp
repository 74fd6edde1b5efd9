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
#include "cli/TerminalContext.h"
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
std::optional<CliFailure> CannotRun(const CliCommand &command, const CliOptions &options,
                                    TerminalContext &context)
{
    // No port given, none remembered, none listed: ask for one.
    if ((command.needs & NeedsPort) && options.comNumber == 0 && context.portText().isEmpty())
        return CliFailure::noPort();
    if (!(command.needs & NeedsArvikProtocol))
        return std::nullopt;
    if (!context.arvik60())
        return CliFailure::notArvik60();
    const int current = context.protocolIndex();
    if (current != 0 && current != 1)
        return CliFailure::noProtocol();
    return std::nullopt;
}

// Says on standard error why the command failed, unless the log lines already
// did; after a declined question only in plain mode, where nothing else would.
void TellFailure(const CliFailure &failure, const CliOptions &options)
{
    const FailureCode code = failure.code;
    if (code == FailureCode::NotFound || code == FailureCode::NoRecord ||
        code == FailureCode::NotChecked)
        return;
    if (code == FailureCode::Declined && options.json)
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
            TerminalContext &context, bool ok = false)
{
    TellFailure(failure, options);
    output.printEnd(context, ok, failure);
    return failure.exitStatus;
}

// What every command but doctor and ports --watch runs with: the network, the
// record's stand-in for the operations, what it prints, and Ctrl+C.
struct CliSession
{
    CliSession(const CliOptions &options, const QString &iniPath, const QString &portsDir);

    const CliOptions &options;
    const QString iniPath;
    const QString portsDir;
    const std::unique_ptr<NetworkNameSource> networkName;
    const QString network;
    TerminalContext context;
    CliOutput output;
    // Ctrl+C, SIGTERM, SIGHUP: a running exchange ends at once, nothing is saved.
    EndRequests endRequests;

    int end(const CliFailure &failure, bool ok = false)
    {
        return EndWith(failure, options, output, context, ok);
    }

private:
    TerminalContext::Setup setup() const;
};

CliSession::CliSession(const CliOptions &options, const QString &iniPath, const QString &portsDir)
    : options(options), iniPath(iniPath), portsDir(portsDir),
      networkName(options.networkGiven ? nullptr : MakeSystemNetworkName()),
      network(options.networkGiven ? options.network : networkName->GetNetworkSSID()),
      context(setup()), output(options, network)
{
    QObject::connect(&endRequests, &EndRequests::requested, &context.state().Closing,
                     [this] { context.state().Closing.raise(); });
}

TerminalContext::Setup CliSession::setup() const
{
    TerminalContext::Setup setup;
    setup.network = network;
    setup.networkGiven = options.networkGiven;
    setup.networkName = networkName.get();
    setup.portsDir = portsDir;
    const QString dir = portsDir;
    setup.portList = [dir] { return MakeSystemPortList(dir)->serialPorts(); };
    setup.printLog = !options.json && !options.quiet;
    setup.assumeYes = options.yes;
    return setup;
}

// ports: the list as the settings dialog shows it, with the record's port if
// there is a network.
int RunPortsCommand(CliSession &session)
{
    TerminalContext &context = session.context;
    const std::unique_ptr<ProfileStore> store = MakeSystemProfileStore(session.iniPath);
    if (!session.network.isEmpty())
        context.load(LoadNetworkRecord(*store, session.network));
    QList<CliOutput::Port> ports;
    for (const QString &entry : context.portList()) {
        const int number = GetComPortNumber(entry);
        ports.append({entry, number, SerialDeviceForPort(number, session.portsDir)});
    }
    session.output.printPorts(context, ports);
    return ExitOk;
}

// set: the record as loaded under the lock, changed as asked, saved as the
// settings dialog saves it; then shown as status shows it.
int RunSetCommand(CliSession &session, ProfileStore &store)
{
    TerminalContext &context = session.context;
    ApplySettings(session.options, context);
    try {
        SaveNetworkRecord(store, session.network, context.toSave());
    } catch (const SettingsWriteError &error) {
        return session.end(CliFailure::saveFailed(error.userMessage()));
    }
    const NetworkRecord saved = LoadNetworkRecord(store, session.network);
    context.load(saved);
    session.output.printStatus(context, saved);
    return ExitOk;
}

// An operation on the controller, on the record loaded under the lock; its
// success saved if the row says so.
int RunOperationCommand(const CliCommand &command, CliSession &session, OperationLock &lock,
                        ProfileStore &store, const NetworkRecord &record)
{
    const CliOptions &options = session.options;
    TerminalContext &context = session.context;
    if (const auto failure = CannotRun(command, options, context))
        return session.end(*failure);
    const QString note = DefaultPortNote(options, record.comPort, context.portText());
    if ((command.needs & NeedsPort) && !note.isEmpty() && !options.quiet)
        PrintError(note);
    // Nobody waits on a question that is not answered yet.
    std::optional<CliFailure> retakeFailure;
    context.setQuestionLock([&lock] { lock.release(); },
                            [&] {
                                retakeFailure =
                                    TakeOperationLock(lock, options, context.state().Closing);
                                return !retakeFailure;
                            });
    qCInfo(lcCli) << "running" << options.command;
    const OperationOutcome outcome = RunCliOperation(command.operation, options, context);
    if (retakeFailure)
        return session.end(*retakeFailure);
    if (const auto failure = FailureOf(outcome, command))
        return session.end(*failure);
    if (command.savesOnSuccess && !options.noSave) {
        try {
            SaveNetworkRecord(store, session.network, context.toSave());
        } catch (const SettingsWriteError &error) {
            // The operation did what it should; only its record is lost.
            return session.end(CliFailure::saveFailed(error.userMessage()), true);
        }
    }
    session.output.printEnd(context, true, std::nullopt);
    return ExitOk;
}

// status, set and the operations: the network's record, readable; set and the
// operations under the lock.
int RunOnRecord(const CliCommand &command, CliSession &session)
{
    TerminalContext &context = session.context;
    if (session.network.isEmpty())
        return session.end(CliFailure::noNetwork());
    const QString unreadable = SettingsFileUnreadable(session.iniPath);
    if (!unreadable.isEmpty())
        return session.end(CliFailure::unreadableSettings(session.iniPath, unreadable));
    const std::unique_ptr<ProfileStore> store = MakeSystemProfileStore(session.iniPath);
    if (command.runner == CliRunner::Status) {
        const NetworkRecord record = LoadNetworkRecord(*store, session.network);
        context.load(record);
        session.output.printStatus(context, record);
        return ExitOk;
    }
    // One operation at a time on this machine: the window or another zorvexctl
    // may be talking to the controller.
    OperationLock lock(session.iniPath);
    if (const auto failure = TakeOperationLock(lock, session.options, context.state().Closing))
        return session.end(*failure);
    // Read under the lock: what the window saved last is what counts.
    const NetworkRecord record = LoadNetworkRecord(*store, session.network);
    context.load(record);
    if (command.runner == CliRunner::Set)
        return RunSetCommand(session, *store);
    return RunOperationCommand(command, session, lock, *store, record);
}

// Help, version and bad usage end here, with their exit status.
std::optional<int> AnswerWithoutRunning(const QStringList &arguments, CliOptions &options)
{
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
    return std::nullopt;
}

} // namespace

int RunCli(const QStringList &arguments)
{
    CliOptions options;
    if (const std::optional<int> answered = AnswerWithoutRunning(arguments, options))
        return *answered;
    const CliCommand &command = *FindCliCommand(options.command);
    const QString iniPath = SettingsFilePath();
    const QString portsDir = PortsDirBeside(iniPath);
    if (command.runner == CliRunner::Doctor)
        return RunDoctorCommand(options, iniPath, portsDir);
    if (options.watch)
        return RunPortWatch(options, portsDir); // needs no network
    CliSession session(options, iniPath, portsDir);
    if (command.runner == CliRunner::Ports)
        return RunPortsCommand(session);
    return RunOnRecord(command, session);
}
