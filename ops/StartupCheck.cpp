#include "ops/StartupCheck.h"

#include "host/ComPortNumber.h"
#include "host/SsidText.h"
#include "ops/AnswerReport.h"
#include "ops/OperationGuard.h"
#include "ops/OperationHost.h"
#include "ops/Texts.h"

namespace {

OperationOutcome checkRememberedWiFi(OperationHost &host)
{
    host.log(QStringLiteral("Zorvex was previously connected to the "));
    host.log(QStringLiteral("WiFi interface"));
    host.logBlank();
    host.refresh();
    if (!host.autoscan())
        return OperationOutcome::NotChecked;

    if (host.link().IsWifiActiveTCP()) {
        host.setProtocolIndex(0);
        ReportAnswerOn(host, OperationOutcome::OnTcp);
        host.refresh();
        return OperationOutcome::OnTcp;
    }
    if (host.arvik60() && host.link().IsWifiActiveUDP()) {
        host.setProtocolIndex(1);
        ReportAnswerOn(host, OperationOutcome::OnUdp);
        host.refresh();
        return OperationOutcome::OnUdp;
    }
    host.log(Texts::notActive());
    host.log(Texts::checkSettings());
    host.clearStatus();
    host.refresh();
    host.showSettings();
    return OperationOutcome::NotFound;
}

OperationOutcome checkRememberedSerial(OperationHost &host)
{
    host.setProtocolEnabled(false);
    const int port = GetComPortNumber(host.portText());
    host.log(QStringLiteral("Zorvex was previously connected to the"));
    host.log(QStringLiteral("Serial interface on COM") + QString::number(port));
    host.logBlank();
    host.refresh();
    if (!host.autoscan())
        return OperationOutcome::NotChecked;

    if (host.link().IsSerialActive(port)) {
        ReportAnswerOn(host, OperationOutcome::OnSerial, port);
        host.refresh();
        return OperationOutcome::OnSerial;
    }
    host.setProtocolEnabled(true);
    host.log(Texts::notActive());
    host.log(Texts::checkSettings());
    host.clearStatus();
    host.refresh();
    host.focusSettings();
    host.showSettings();
    return OperationOutcome::NotFound;
}

OperationOutcome noRecord(OperationHost &host)
{
    host.log(QStringLiteral("No record of previous configuration being saved."));
    host.log(Texts::checkSettings());
    host.logBlank();
    host.refresh();
    host.showSettings();
    return OperationOutcome::NoRecord;
}

} // namespace

OperationOutcome RunStartupCheck(OperationHost &host)
{
    SharedState &state = host.state();
    const OperationGuard guard(host);
    if (!guard.entered())
        return OperationOutcome::Refused;

    const QString network = host.GetNetworkSSID();
    if (network.isEmpty()) {
        host.inform(QStringLiteral("Connect to Zorvex Wi-Fi network"));
        host.endProgram();
        return OperationOutcome::NoNetwork;
    }

    host.setProtocolEnabled(true);
    host.clearLog();
    host.log(QStringLiteral("Connected to ") + SsidForDisplay(network));
    host.logBlank();
    host.refresh();

    OperationOutcome outcome = OperationOutcome::NoRecord;
    switch (state.ActiveInterface) {
    case aiNone:
        outcome = noRecord(host);
        break;
    case aiWiFi:
        outcome = checkRememberedWiFi(host);
        break;
    case aiSerial:
        outcome = checkRememberedSerial(host);
        break;
    }
    return EndedAs(state, outcome);
}
