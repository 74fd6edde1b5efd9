#include "cli/CliFailure.h"

#include "cli/CliCommands.h"
#include "cli/CliRun.h"
#include "host/NoNetworkAdvice.h"

#include <QDir>

namespace {

QString NoNetworkCode(NoNetworkReason reason)
{
    switch (reason) {
    case NoNetworkReason::Unexplained:
    case NoNetworkReason::NotConnected:
        break;
    case NoNetworkReason::LocationOff:
        return QStringLiteral("location-off");
    case NoNetworkReason::ServiceStopped:
        return QStringLiteral("wlan-service-stopped");
    case NoNetworkReason::NoAdapter:
        return QStringLiteral("no-wifi-adapter");
    case NoNetworkReason::RadioOff:
        return QStringLiteral("wifi-off");
    case NoNetworkReason::Failed:
        return QStringLiteral("wifi-error");
    }
    return QStringLiteral("no-network");
}

} // namespace

CliFailure CliFailure::noNetwork(const NetworkNameReading &reading)
{
    const NoNetworkAdvice advice = AdviceForNoNetwork(reading);
    if (advice.cause.isEmpty()) {
        return {QStringLiteral("no-network"),
                QStringLiteral("not connected to a Wi-Fi network (give one with --network NAME)"),
                ExitNoNetwork};
    }
    QString message = advice.cause + QLatin1Char(' ') + advice.fix;
    if (!advice.settingsPage.isEmpty())
        message += QStringLiteral(" That page opens with the command \"start %1\".")
                       .arg(advice.settingsPage);
    message += QStringLiteral(" Or give the network with --network NAME.");
    return {NoNetworkCode(reading.reason), message, ExitNoNetwork};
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
