#include "ops/StartupCheck.h"

#include "host/ComPortNumber.h"
#include "host/SsidText.h"
#include "ops/OperationGuard.h"
#include "ops/OperationHost.h"
#include "ops/Texts.h"

namespace {

void checkRememberedWiFi(OperationHost &host)
{
    host.log(QStringLiteral("Zorvex was previously connected to the "));
    host.log(QStringLiteral("WiFi interface"));
    host.logBlank();
    host.refresh();
    if (!host.autoscan())
        return;

    if (host.IsWifiActiveTCP()) {
        host.setProtocolIndex(0);
        host.log(Texts::activeOnTcp());
        host.logBlank();
        host.setStatus(Texts::tcpStatus());
        host.refresh();
    } else if (host.arvik60() && host.IsWifiActiveUDP()) {
        host.setProtocolIndex(1);
        host.log(Texts::activeOnUdp());
        host.logBlank();
        host.setStatus(Texts::udpStatus());
        host.refresh();
    } else {
        host.log(Texts::notActive());
        host.log(Texts::checkSettings());
        host.clearStatus();
        host.refresh();
        host.showSettings();
    }
}

void checkRememberedSerial(OperationHost &host)
{
    host.setProtocolEnabled(false);
    const int port = GetComPortNumber(host.portText());
    host.log(QStringLiteral("Zorvex was previously connected to the"));
    host.log(QStringLiteral("Serial interface on COM") + QString::number(port));
    host.logBlank();
    host.refresh();
    if (!host.autoscan())
        return;

    if (host.IsSerialActive(port)) {
        host.log(Texts::activeOnCom(port));
        host.logBlank();
        host.setStatus(Texts::serialStatus(port));
        host.refresh();
    } else {
        host.setProtocolEnabled(true);
        host.log(Texts::notActive());
        host.log(Texts::checkSettings());
        host.clearStatus();
        host.refresh();
        host.focusSettings();
        host.showSettings();
    }
}

} // namespace

void RunStartupCheck(OperationHost &host)
{
    SharedState &state = host.state();
    const OperationGuard guard(host);
    if (!guard.entered())
        return;

    if (host.GetNetworkSSID().isEmpty()) {
        host.inform(QStringLiteral("Connect to Zorvex Wi-Fi network"));
        host.endProgram();
        return;
    }

    host.setProtocolEnabled(true);
    host.clearLog();
    host.log(QStringLiteral("Connected to ") + SsidForDisplay(host.GetNetworkSSID()));
    host.logBlank();
    host.refresh();

    switch (state.ActiveInterface) {
    case aiNone:
        host.log(QStringLiteral("No record of previous configuration being saved."));
        host.log(Texts::checkSettings());
        host.logBlank();
        host.refresh();
        host.showSettings();
        break;
    case aiWiFi:
        checkRememberedWiFi(host);
        break;
    case aiSerial:
        checkRememberedSerial(host);
        break;
    }
}
