/*
 * Gives each way a command can fail its stable word, its sentence and its exit status. The named
 * makers build failures found around an operation, such as a missing network or a held lock, while
 * FailureOf translates the outcome of an operation that ran. FailureOf reuses the makers where
 * both paths can meet the same failure, so the wording and status agree. The operation code itself
 * thus needs to know nothing of exit statuses.
 */
#include "cli/CliFailure.h"

#include "cli/CliCommands.h"
#include "cli/CliRun.h"

#include <QDir>

// Each code's word, once; a code left out is a compiler warning (-Wswitch).
// Scripts rely on these words: never change one.
QString CodeText(FailureCode code)
{
    // No default case here, or the compiler could no longer point out a code without a word.
    switch (code) {
    case FailureCode::NoNetwork:
        return QStringLiteral("no-network");
    case FailureCode::SettingsUnreadable:
        return QStringLiteral("settings-unreadable");
    case FailureCode::SaveFailed:
        return QStringLiteral("save-failed");
    case FailureCode::Busy:
        return QStringLiteral("busy");
    case FailureCode::Interrupted:
        return QStringLiteral("interrupted");
    case FailureCode::NotArvik60:
        return QStringLiteral("not-arvik60");
    case FailureCode::NoProtocol:
        return QStringLiteral("no-protocol");
    case FailureCode::NoPort:
        return QStringLiteral("no-port");
    case FailureCode::NotFound:
        return QStringLiteral("not-found");
    case FailureCode::NotChecked:
        return QStringLiteral("not-checked");
    case FailureCode::NoRecord:
        return QStringLiteral("no-record");
    case FailureCode::Declined:
        return QStringLiteral("declined");
    }
    // Reached only by a value outside the enumeration; the word is then empty.
    return {};
}

CliFailure CliFailure::noNetwork()
{
    return {FailureCode::NoNetwork,
            QStringLiteral("not connected to a Wi-Fi network (give one with --network NAME)"),
            ExitNoNetwork};
}

CliFailure CliFailure::unreadableSettings(const QString &path, const QString &reason)
{
    // Both texts go into one arg call, which fills the places in a single pass: a "%2" inside the
    // path stays as it is. Chained calls would replace it with the reason.
    return {FailureCode::SettingsUnreadable,
            QStringLiteral("cannot read the settings file %1: %2")
                .arg(QDir::toNativeSeparators(path), reason),
            ExitSettingsFile};
}

CliFailure CliFailure::saveFailed(const QString &message)
{
    // The same exit status as for an unreadable file, so only the code tells a script whether
    // reading or saving failed.
    return {FailureCode::SaveFailed, message, ExitSettingsFile};
}

CliFailure CliFailure::busy(const QString &lockPath)
{
    // The lock's path is named so that the user can see which lock is held; the separators are the
    // platform's own.
    return {FailureCode::Busy,
            QStringLiteral("another program is talking to the controller (%1 is locked); not "
                           "waiting")
                .arg(QDir::toNativeSeparators(lockPath)),
            ExitFailed};
}

CliFailure CliFailure::interrupted(const QString &message)
{
    // The message can be replaced because the default one says that nothing was saved, which a
    // caller must not claim once something has been.
    return {FailureCode::Interrupted, message, ExitInterrupted};
}

CliFailure CliFailure::notArvik60()
{
    return {FailureCode::NotArvik60,
            QStringLiteral("swap is for Arvik-60 controllers: the record's Arvik-60 option is off "
                           "(zorvexctl set --arvik60 on turns it on)"),
            ExitFailed};
}

CliFailure CliFailure::noProtocol()
{
    return {FailureCode::NoProtocol,
            QStringLiteral("no Wi-Fi protocol remembered: run test-wifi first"), ExitFailed};
}

CliFailure CliFailure::noPort()
{
    return {FailureCode::NoPort,
            QStringLiteral("no port is remembered for this network and the port list is empty: "
                           "give one (zorvexctl test-com N)"),
            ExitFailed};
}

std::optional<CliFailure> FailureOf(OperationOutcome outcome, const CliCommand &command)
{
    // Also without a default case, so that a new outcome draws a warning until it is given a
    // meaning here.
    switch (outcome) {
    case OperationOutcome::OnSerial:
    case OperationOutcome::OnWiFi:
    case OperationOutcome::OnTcp:
    case OperationOutcome::OnUdp:
    case OperationOutcome::Done:
        // These outcomes differ in what was found, but each is a success, and no failure is what
        // tells the caller so.
        return std::nullopt;
    case OperationOutcome::NotFound: {
        // The tests look for the controller; switch, swap and reset give it a command.
        return CliFailure{FailureCode::NotFound,
                          command.commandsController
                              ? QStringLiteral("the controller did not accept the command")
                              : QStringLiteral("the controller did not answer"),
                          ExitFailed};
    }
    // Not the same as NotFound: here no answer was looked for, so the sentence must not say that
    // the controller was silent.
    case OperationOutcome::NotChecked:
        return CliFailure{FailureCode::NotChecked,
                          QStringLiteral("the remembered link was not probed"), ExitFailed};
    case OperationOutcome::NoRecord:
        return CliFailure{FailureCode::NoRecord,
                          QStringLiteral("nothing is remembered for this network: run test-all "
                                         "first"),
                          ExitFailed};
    case OperationOutcome::NoNetwork:
        return CliFailure::noNetwork();
    case OperationOutcome::NoProtocol:
        return CliFailure::noProtocol();
    case OperationOutcome::Declined:
        // Answering No counts as a failure with a status of its own kind, ExitFailed, so a script
        // does not take it for a switch that was made.
        return CliFailure{FailureCode::Declined,
                          QStringLiteral("not confirmed: nothing was sent to the controller"),
                          ExitFailed};
    // Shares the word "busy" with a held lock, but the sentence differs: here the operation was
    // refused because another one is running, and no lock file is involved in the message.
    case OperationOutcome::Refused:
        return CliFailure{FailureCode::Busy, QStringLiteral("another operation is still running"),
                          ExitFailed};
    case OperationOutcome::Stopped:
        // Takes the default message, "interrupted; nothing saved".
        return CliFailure::interrupted();
    }
    return std::nullopt;
}
