/*
 * Finds the connected network, then checks whether the controller still answers on the remembered
 * link. RunStartupCheck holds the operation guard throughout, gets the name from ConnectedNetwork
 * and branches on the shared ActiveInterface to one of three helpers, which log what they find and
 * return an outcome. With Autoscan off, the helpers name the remembered link without probing it. A
 * failed probe or a missing record leads to the settings dialog, while a missing network asks the
 * screen to end the program.
 */
#include "ops/StartupCheck.h"

#include "host/ComPortNumber.h"
#include "host/NoNetworkAdvice.h"
#include "host/SsidText.h"
#include "ops/AnswerReport.h"
#include "ops/OnScreen.h"
#include "ops/OperationContext.h"
#include "ops/OperationGuard.h"
#include "ops/Texts.h"

namespace {

OperationOutcome checkRememberedWiFi(OperationContext &context)
{
    context.log(QStringLiteral("Zorvex was previously connected to the "));
    context.log(QStringLiteral("WiFi interface"));
    context.logBlank();
    OnScreen::refresh(context);
    if (!context.autoscan())
        return OperationOutcome::NotChecked;

    // TCP is probed first, and an answer there skips UDP. With the arvik60 option off UDP is not
    // probed at all, so silence on TCP alone gives NotFound.
    if (context.link().IsWifiActiveTCP()) {
        // Moves the selector to the protocol that answered; RunProtocolSwap later reads this index
        // to choose its direction.
        context.setProtocolIndex(0);
        ReportAnswerOn(context, OperationOutcome::OnTcp);
        OnScreen::refresh(context);
        return OperationOutcome::OnTcp;
    }
    if (context.arvik60() && context.link().IsWifiActiveUDP()) {
        context.setProtocolIndex(1);
        ReportAnswerOn(context, OperationOutcome::OnUdp);
        OnScreen::refresh(context);
        return OperationOutcome::OnUdp;
    }
    context.log(Texts::notActive());
    context.log(Texts::checkSettings());
    OnScreen::clearStatus(context);
    OnScreen::refresh(context);
    OnScreen::showSettings(context);
    return OperationOutcome::NotFound;
}

OperationOutcome checkRememberedSerial(OperationContext &context)
{
    // The protocol selector stays disabled when the port answers or Autoscan is off; only a failed
    // probe enables it again below.
    OnScreen::setProtocolEnabled(context, false);
    const int port = GetComPortNumber(context.portText());
    context.log(QStringLiteral("Zorvex was previously connected to the"));
    context.log(QStringLiteral("Serial interface on COM") + QString::number(port));
    context.logBlank();
    OnScreen::refresh(context);
    if (!context.autoscan())
        return OperationOutcome::NotChecked;

    if (context.link().IsSerialActive(port)) {
        ReportAnswerOn(context, OperationOutcome::OnSerial, port);
        OnScreen::refresh(context);
        return OperationOutcome::OnSerial;
    }
    OnScreen::setProtocolEnabled(context, true);
    context.log(Texts::notActive());
    context.log(Texts::checkSettings());
    OnScreen::clearStatus(context);
    OnScreen::refresh(context);
    OnScreen::focusSettings(context);
    OnScreen::showSettings(context);
    return OperationOutcome::NotFound;
}

OperationOutcome noRecord(OperationContext &context)
{
    context.log(QStringLiteral("No record of previous configuration being saved."));
    context.log(Texts::checkSettings());
    context.logBlank();
    OnScreen::refresh(context);
    OnScreen::showSettings(context);
    return OperationOutcome::NoRecord;
}

// The network the check runs on, or empty when there is none. Without one the
// user is told so, and, where the system tells why, the cause and the fix,
// until the user stops looking again or a look finds it; the record of a
// network found by looking again is then loaded, as at start-up.
QString ConnectedNetwork(OperationContext &context)
{
    NetworkNameReading reading = context.readNetworkName();
    bool lookedAgain = false;
    while (reading.ssid.isEmpty()) {
        const NoNetworkAdvice advice = AdviceForNoNetwork(reading);
        // Without a cause there is nothing to advise, so one plain message ends the search instead
        // of offering another look.
        if (advice.cause.isEmpty()) {
            context.inform(QStringLiteral("Connect to Zorvex Wi-Fi network"));
            return QString();
        }
        // The stop flag is tested after the prompt returns, because the program may begin to end
        // while it is open.
        if (!context.lookAgainForNetwork(advice) || context.state().Closing.isRaised())
            return QString();
        reading = context.readNetworkName();
        lookedAgain = true;
    }
    // Skipped when the first reading already had a name. The caller reads ActiveInterface only
    // after this has run.
    if (lookedAgain)
        OnScreen::loadSettings(context);
    return reading.ssid;
}

} // namespace

OperationOutcome RunStartupCheck(OperationContext &context)
{
    SharedState &state = context.state();
    // Held as a local so that each return below releases it, and taken before ConnectedNetwork so
    // that no second operation starts while its prompts are open.
    const OperationGuard guard(context);
    if (!guard.entered())
        return OperationOutcome::Refused;

    const QString network = ConnectedNetwork(context);
    if (network.isEmpty()) {
        OnScreen::endProgram(context);
        return OperationOutcome::NoNetwork;
    }

    OnScreen::setProtocolEnabled(context, true);
    OnScreen::clearLog(context);
    context.log(QStringLiteral("Connected to ") + SsidForDisplay(network));
    context.logBlank();
    OnScreen::refresh(context);

    // This value stands if ActiveInterface matches none of the cases.
    OperationOutcome outcome = OperationOutcome::NoRecord;
    switch (state.ActiveInterface) {
    case aiNone:
        outcome = noRecord(context);
        break;
    case aiWiFi:
        outcome = checkRememberedWiFi(context);
        break;
    case aiSerial:
        outcome = checkRememberedSerial(context);
        break;
    }
    return EndedAs(state, outcome);
}
