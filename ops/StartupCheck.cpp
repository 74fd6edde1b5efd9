#include "ops/StartupCheck.h"

#include "host/ComPortNumber.h"
#include "host/SsidText.h"
#include "ops/AnswerReport.h"
#include "ops/OperationContext.h"
#include "ops/OperationGuard.h"
#include "ops/Texts.h"

namespace {

OperationOutcome checkRememberedWiFi(OperationContext &context)
{
    context.log(QStringLiteral("Zorvex was previously connected to the "));
    context.log(QStringLiteral("WiFi interface"));
    context.logBlank();
    context.refresh();
    if (!context.autoscan())
        return OperationOutcome::NotChecked;

    if (context.link().IsWifiActiveTCP()) {
        context.setProtocolIndex(0);
        ReportAnswerOn(context, OperationOutcome::OnTcp);
        context.refresh();
        return OperationOutcome::OnTcp;
    }
    if (context.arvik60() && context.link().IsWifiActiveUDP()) {
        context.setProtocolIndex(1);
        ReportAnswerOn(context, OperationOutcome::OnUdp);
        context.refresh();
        return OperationOutcome::OnUdp;
    }
    context.log(Texts::notActive());
    context.log(Texts::checkSettings());
    context.clearStatus();
    context.refresh();
    context.showSettings();
    return OperationOutcome::NotFound;
}

OperationOutcome checkRememberedSerial(OperationContext &context)
{
    context.setProtocolEnabled(false);
    const int port = GetComPortNumber(context.portText());
    context.log(QStringLiteral("Zorvex was previously connected to the"));
    context.log(QStringLiteral("Serial interface on COM") + QString::number(port));
    context.logBlank();
    context.refresh();
    if (!context.autoscan())
        return OperationOutcome::NotChecked;

    if (context.link().IsSerialActive(port)) {
        ReportAnswerOn(context, OperationOutcome::OnSerial, port);
        context.refresh();
        return OperationOutcome::OnSerial;
    }
    context.setProtocolEnabled(true);
    context.log(Texts::notActive());
    context.log(Texts::checkSettings());
    context.clearStatus();
    context.refresh();
    context.focusSettings();
    context.showSettings();
    return OperationOutcome::NotFound;
}

OperationOutcome noRecord(OperationContext &context)
{
    context.log(QStringLiteral("No record of previous configuration being saved."));
    context.log(Texts::checkSettings());
    context.logBlank();
    context.refresh();
    context.showSettings();
    return OperationOutcome::NoRecord;
}

} // namespace

OperationOutcome RunStartupCheck(OperationContext &context)
{
    SharedState &state = context.state();
    const OperationGuard guard(context);
    if (!guard.entered())
        return OperationOutcome::Refused;

    const QString network = context.GetNetworkSSID();
    if (network.isEmpty()) {
        context.inform(QStringLiteral("Connect to Zorvex Wi-Fi network"));
        context.endProgram();
        return OperationOutcome::NoNetwork;
    }

    context.setProtocolEnabled(true);
    context.clearLog();
    context.log(QStringLiteral("Connected to ") + SsidForDisplay(network));
    context.logBlank();
    context.refresh();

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
