#include "ops/ControllerSearch.h"

#include "host/ComPortNumber.h"
#include "link/Commands.h"
#include "ops/AnswerReport.h"
#include "ops/OperationGuard.h"
#include "ops/OperationHost.h"
#include "ops/OperationOutcome.h"
#include "ops/Texts.h"

namespace {

OperationOutcome serialFound(OperationHost &host, int port)
{
    host.state().ActiveInterface = aiSerial;
    host.setProtocolEnabled(false);
    return ReportAnswerOn(host, OperationOutcome::OnSerial, port);
}

OperationOutcome wifiFound(OperationHost &host, int index)
{
    host.state().ActiveInterface = aiWiFi;
    host.setProtocolEnabled(true);
    host.setProtocolIndex(index);
    const OperationOutcome on = index == 0 ? OperationOutcome::OnTcp : OperationOutcome::OnUdp;
    ReportAnswerOn(host, on);
    host.refresh();
    return on;
}

OperationOutcome arvikWiFiNotFound(OperationHost &host)
{
    host.log(QStringLiteral("Wi-Fi connection not found"));
    host.logBlank();
    host.clearStatus();
    host.refresh();
    return OperationOutcome::NotFound;
}

// The preamble wakes the controller's Wi-Fi side before the probes.
void sendWiFiPreamble(OperationHost &host, int protocolIndex, int retries)
{
    if (protocolIndex == 1)
        host.link().UDPString(CmdPreamble, retries);
    else
        host.link().TCPString(CmdPreamble, retries);
    host.wait(500);
}

// An Arvik-60 listens on both protocols: the chosen one is probed first, then
// the other.
OperationOutcome arvikTestWiFi(OperationHost &host, int first)
{
    sendWiFiPreamble(host, first, WiFiPreambleRetriesArvik);
    if (WiFiAnswers(host.link(), first))
        return wifiFound(host, first);
    if (WiFiAnswers(host.link(), 1 - first))
        return wifiFound(host, 1 - first);
    return arvikWiFiNotFound(host);
}

OperationOutcome tcpTestWiFi(OperationHost &host)
{
    sendWiFiPreamble(host, 0, WiFiPreambleRetries);
    // As Test COMx does on serial: a failed probe gets one more try before
    // the controller counts as missing.
    if (WiFiAnswers(host.link(), 0) || WiFiAnswers(host.link(), 0))
        return wifiFound(host, 0);
    return ReportNothingAnswered(
        host, {QStringLiteral("Wi-Fi connection not found"), Texts::checkSettingsAndTryAgain()});
}

// Test Wi-Fi, also run in full by Test All.
OperationOutcome testWiFi(OperationHost &host)
{
    host.DisableButtons();
    host.clearLog();
    host.log(QStringLiteral("Testing Wi-Fi interface"));
    host.logBlank();
    host.clearStatus();
    host.refresh();

    // A protocol index other than -1, 0 or 1 (from a hand-edited file) probes nothing.
    OperationOutcome outcome = OperationOutcome::NotFound;
    if (host.arvik60()) {
        const int index = host.protocolIndex();
        if (index == -1 || index == 0 || index == 1)
            outcome = arvikTestWiFi(host, index == 1 ? 1 : 0);
    } else {
        outcome = tcpTestWiFi(host);
    }
    host.EnableButtons();
    return outcome;
}

} // namespace

bool WiFiAnswers(ControllerLink &link, int protocolIndex)
{
    return protocolIndex == 1 ? link.IsWifiActiveUDP() : link.IsWifiActiveTCP();
}

OperationOutcome RunTestCom(OperationHost &host)
{
    const OperationGuard guard(host);
    if (!guard.entered())
        return OperationOutcome::Refused;

    host.DisableButtons();
    const int port = GetComPortNumber(host.portText());
    host.clearLog();
    host.log(QStringLiteral("Testing COM") + QString::number(port));
    host.logBlank();
    host.clearStatus();
    host.refresh();

    host.link().SerialString(port, CmdPreamble, SerialPreambleRetries);
    host.wait(100);
    OperationOutcome outcome = OperationOutcome::NotFound;
    // Not a slip: Test COMx tries a failed probe once more (each probe already
    // retries inside the exchange) before it reports the device missing.
    if (host.link().IsSerialActive(port) || host.link().IsSerialActive(port)) {
        outcome = serialFound(host, port);
        host.refresh();
    } else {
        ReportNothingAnswered(host, {QStringLiteral("Device not found")});
    }
    host.EnableButtons();
    return EndedAs(host.state(), outcome);
}

OperationOutcome RunTestWiFi(OperationHost &host)
{
    const OperationGuard guard(host);
    if (!guard.entered())
        return OperationOutcome::Refused;
    return EndedAs(host.state(), testWiFi(host));
}

OperationOutcome RunTestAll(OperationHost &host)
{
    const OperationGuard guard(host);
    if (!guard.entered())
        return OperationOutcome::Refused;

    host.DisableButtons();
    host.clearStatus();
    host.clearLog();
    const OperationOutcome wifi = testWiFi(host);

    host.DisableButtons();
    host.log(QStringLiteral("Testing COM ports..."));
    host.logBlank();
    host.refresh();

    int found = 0;
    const QStringList ports = host.portList();
    for (const QString &entry : ports) {
        const int port = GetComPortNumber(entry);
        host.log(QStringLiteral("Testing COM") + QString::number(port));
        host.logBlank();
        if (host.link().IsSerialActive(port))
            found = port; // a later port that answers wins
    }

    // A serial port that answers wins over Wi-Fi found before.
    OperationOutcome outcome = wifi;
    if (found != 0) {
        outcome = serialFound(host, found);
        host.setPortText(QStringLiteral("COM") + QString::number(found));
    } else {
        host.setProtocolEnabled(true);
        host.log(QStringLiteral("No active serial connection"));
        host.logBlank();
    }
    host.EnableButtons();
    return EndedAs(host.state(), outcome);
}
