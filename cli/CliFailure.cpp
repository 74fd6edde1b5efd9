#include "cli/CliFailure.h"

#include "cli/CliCommands.h"
#include "cli/CliRun.h"

#include <QDir>

CliFailure CliFailure::noNetwork()
{
    return {QStringLiteral("no-network"),
            QStringLiteral("not connected to a Wi-Fi network (give one with --network NAME)"),
            ExitNoNetwork};
}

CliFailure CliFailure::unreadableSettings(const QString &path, const QString &reason)
{
    return {QStringLiteral("settings-unreadable"),
            QStringLiteral("cannot read the settings file %1: %2")
                .arg(QDir::toNativeSeparators(path), reason),
            ExitSettingsFile};
}

CliFailure CliFailure::saveFailed(const QString &message)
{
    return {QStringLiteral("save-failed"), message, ExitSettingsFile};
}

CliFailure CliFailure::busy(const QString &lockPath)
{
    return {QStringLiteral("busy"),
            QStringLiteral("another program is talking to the controller (%1 is locked); not "
                           "waiting")
                .arg(QDir::toNativeSeparators(lockPath)),
            ExitFailed};
}

CliFailure CliFailure::interrupted(const QString &message)
{
    return {QStringLiteral("interrupted"), message, ExitInterrupted};
}

CliFailure CliFailure::notArvik60()
{
    return {QStringLiteral("not-arvik60"),
            QStringLiteral("swap is for Arvik-60 controllers: the record's Arvik-60 option is off "
                           "(zorvexctl set --arvik60 on turns it on)"),
            ExitFailed};
}

CliFailure CliFailure::noProtocol()
{
    return {QStringLiteral("no-protocol"),
            QStringLiteral("no Wi-Fi protocol remembered: run test-wifi first"), ExitFailed};
}

CliFailure CliFailure::noPort()
{
    return {QStringLiteral("no-port"),
            QStringLiteral("no port is remembered for this network and the port list is empty: "
                           "give one (zorvexctl test-com N)"),
            ExitFailed};
}

std::optional<CliFailure> FailureOf(OperationOutcome outcome, const QString &command)
{
    switch (outcome) {
    case OperationOutcome::OnSerial:
    case OperationOutcome::OnWiFi:
    case OperationOutcome::OnTcp:
    case OperationOutcome::OnUdp:
    case OperationOutcome::Done:
        return std::nullopt;
    case OperationOutcome::NotFound: {
        // The tests look for the controller; switch, swap and reset give it a command.
        const CliCommand *row = FindCliCommand(command);
        const bool commanded = row && row->commandsController;
        return CliFailure{QStringLiteral("not-found"),
                          commanded ? QStringLiteral("the controller did not accept the command")
                                    : QStringLiteral("the controller did not answer"),
                          ExitFailed};
    }
    case OperationOutcome::NotChecked:
        return CliFailure{QStringLiteral("not-checked"),
                          QStringLiteral("the remembered link was not probed"), ExitFailed};
    case OperationOutcome::NoRecord:
        return CliFailure{QStringLiteral("no-record"),
                          QStringLiteral("nothing is remembered for this network: run test-all "
                                         "first"),
                          ExitFailed};
    case OperationOutcome::NoNetwork:
        return CliFailure::noNetwork();
    case OperationOutcome::NoProtocol:
        return CliFailure::noProtocol();
    case OperationOutcome::Declined:
        return CliFailure{QStringLiteral("declined"),
                          QStringLiteral("not confirmed: nothing was sent to the controller"),
                          ExitFailed};
    case OperationOutcome::Refused:
        return CliFailure{QStringLiteral("busy"),
                          QStringLiteral("another operation is still running"), ExitFailed};
    case OperationOutcome::Stopped:
        return CliFailure::interrupted();
    }
    return std::nullopt;
}
