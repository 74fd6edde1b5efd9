/*
 * Probes for the controller over Wi-Fi and serial and makes the interface that answers the active
 * one. Each test takes the operation guard, disables the buttons, probes, and leaves its result in
 * ActiveInterface, the protocol selector, the log and the returned outcome before it enables the
 * buttons again. Test Wi-Fi and Test All share testWiFi, which takes no guard and so must run
 * under its caller's. In Test All serial is tried last and overrides what Wi-Fi found.
 */
#include "ops/ControllerSearch.h"

#include "host/ComPortNumber.h"
#include "link/Commands.h"
#include "ops/AnswerReport.h"
#include "ops/OnScreen.h"
#include "ops/OperationContext.h"
#include "ops/OperationGuard.h"
#include "ops/OperationOutcome.h"
#include "ops/Texts.h"

namespace {

// The selector chooses between TCP and UDP, which means nothing on serial, so it is disabled.
OperationOutcome serialFound(OperationContext &context, int port)
{
    context.state().ActiveInterface = aiSerial;
    OnScreen::setProtocolEnabled(context, false);
    return ReportAnswerOn(context, OperationOutcome::OnSerial, port);
}

// Moves the selector to the protocol that answered, which on an Arvik-60 can be the other one than
// the user chose.
OperationOutcome wifiFound(OperationContext &context, int index)
{
    context.state().ActiveInterface = aiWiFi;
    OnScreen::setProtocolEnabled(context, true);
    context.setProtocolIndex(index);
    const OperationOutcome on = index == 0 ? OperationOutcome::OnTcp : OperationOutcome::OnUdp;
    ReportAnswerOn(context, on);
    OnScreen::refresh(context);
    return on;
}

// Changes the log and the status; ActiveInterface and the protocol selector stay as they were.
OperationOutcome arvikWiFiNotFound(OperationContext &context)
{
    context.log(QStringLiteral("Wi-Fi connection not found"));
    context.logBlank();
    OnScreen::clearStatus(context);
    OnScreen::refresh(context);
    return OperationOutcome::NotFound;
}

// The preamble wakes the controller's Wi-Fi side before the probes.
void sendWiFiPreamble(OperationContext &context, int protocolIndex, int retries)
{
    if (protocolIndex == 1)
        context.link().UDPString(CmdPreamble, retries);
    else
        context.link().TCPString(CmdPreamble, retries);
    context.wait(500);
}

// An Arvik-60 listens on both protocols: the chosen one is probed first, then
// the other.
OperationOutcome arvikTestWiFi(OperationContext &context, int first)
{
    // first must be 0 or 1, because 1 - first names the other protocol: 0 gives 1, 1 gives 0. The
    // preamble goes out on the first protocol alone.
    sendWiFiPreamble(context, first, WiFiPreambleRetriesArvik);
    if (WiFiAnswers(context.link(), first))
        return wifiFound(context, first);
    if (WiFiAnswers(context.link(), 1 - first))
        return wifiFound(context, 1 - first);
    return arvikWiFiNotFound(context);
}

OperationOutcome tcpTestWiFi(OperationContext &context)
{
    sendWiFiPreamble(context, 0, WiFiPreambleRetries);
    // As Test COMx does on serial: a failed probe gets one more try before
    // the controller counts as missing.
    if (WiFiAnswers(context.link(), 0) || WiFiAnswers(context.link(), 0))
        return wifiFound(context, 0);
    return ReportNothingAnswered(
        context, {QStringLiteral("Wi-Fi connection not found"), Texts::checkSettingsAndTryAgain()});
}

// Test Wi-Fi, also run in full by Test All.
OperationOutcome testWiFi(OperationContext &context)
{
    OnScreen::DisableButtons(context);
    OnScreen::clearLog(context);
    context.log(QStringLiteral("Testing Wi-Fi interface"));
    context.logBlank();
    OnScreen::clearStatus(context);
    OnScreen::refresh(context);

    // A protocol index other than -1, 0 or 1 (from a hand-edited file) probes nothing.
    OperationOutcome outcome = OperationOutcome::NotFound;
    // With nothing selected (-1) TCP is probed first, as with 0; index 1 starts with UDP. Other
    // controllers are probed over TCP whatever the selector says.
    if (context.arvik60()) {
        const int index = context.protocolIndex();
        if (index == -1 || index == 0 || index == 1)
            outcome = arvikTestWiFi(context, index == 1 ? 1 : 0);
    } else {
        outcome = tcpTestWiFi(context);
    }
    OnScreen::EnableButtons(context);
    return outcome;
}

} // namespace

bool WiFiAnswers(ControllerLink &link, int protocolIndex)
{
    return protocolIndex == 1 ? link.IsWifiActiveUDP() : link.IsWifiActiveTCP();
}

OperationOutcome RunTestCom(OperationContext &context)
{
    // Held until the function returns. A refused entry leaves before the log, the status or the
    // buttons are touched.
    const OperationGuard guard(context);
    if (!guard.entered())
        return OperationOutcome::Refused;

    OnScreen::DisableButtons(context);
    const int port = GetComPortNumber(context.portText());
    OnScreen::clearLog(context);
    context.log(QStringLiteral("Testing COM") + QString::number(port));
    context.logBlank();
    OnScreen::clearStatus(context);
    OnScreen::refresh(context);

    // What the preamble call returns is not looked at; the probes below decide.
    context.link().SerialString(port, CmdPreamble, SerialPreambleRetries);
    context.wait(100);
    OperationOutcome outcome = OperationOutcome::NotFound;
    // Not a slip: Test COMx tries a failed probe once more (each probe already
    // retries inside the exchange) before it reports the device missing.
    if (context.link().IsSerialActive(port) || context.link().IsSerialActive(port)) {
        outcome = serialFound(context, port);
        OnScreen::refresh(context);
    } else {
        ReportNothingAnswered(context, {QStringLiteral("Device not found")});
    }
    OnScreen::EnableButtons(context);
    return EndedAs(context.state(), outcome);
}

OperationOutcome RunTestWiFi(OperationContext &context)
{
    const OperationGuard guard(context);
    if (!guard.entered())
        return OperationOutcome::Refused;
    return EndedAs(context.state(), testWiFi(context));
}

OperationOutcome RunTestAll(OperationContext &context)
{
    const OperationGuard guard(context);
    if (!guard.entered())
        return OperationOutcome::Refused;

    OnScreen::DisableButtons(context);
    OnScreen::clearStatus(context);
    OnScreen::clearLog(context);
    // testWiFi clears the log and the status itself and enables the buttons when it ends, hence
    // the second DisableButtons below.
    const OperationOutcome wifi = testWiFi(context);

    OnScreen::DisableButtons(context);
    context.log(QStringLiteral("Testing COM ports..."));
    context.logBlank();
    OnScreen::refresh(context);

    int found = 0;
    const QStringList ports = context.portList();
    for (const QString &entry : ports) {
        // Each port gets one probe, without the preamble and the second try of RunTestCom. If COM3
        // and then COM5 answer, found goes from 3 to 5 and COM5 is reported.
        const int port = GetComPortNumber(entry);
        context.log(QStringLiteral("Testing COM") + QString::number(port));
        context.logBlank();
        if (context.link().IsSerialActive(port))
            found = port; // a later port that answers wins
    }

    // A serial port that answers wins over Wi-Fi found before.
    OperationOutcome outcome = wifi;
    // found is also the flag: 0 means that no port answered.
    if (found != 0) {
        outcome = serialFound(context, found);
        context.setPortText(QStringLiteral("COM") + QString::number(found));
    } else {
        // The Wi-Fi result stands: ActiveInterface stays as testWiFi left it, and the selector is
        // enabled even if Wi-Fi did not answer either.
        OnScreen::setProtocolEnabled(context, true);
        context.log(QStringLiteral("No active serial connection"));
        context.logBlank();
    }
    OnScreen::EnableButtons(context);
    return EndedAs(context.state(), outcome);
}
