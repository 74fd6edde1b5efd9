/*
 * Chooses the words for each reason a Wi-Fi name can be missing. Known reasons return fixed texts
 * from the switch; a failed call leaves it and gets a cause built from the reading's failedCall
 * and errorCode. The texts can speak of Windows because elsewhere an empty name stays Unexplained,
 * which gives no advice at all.
 */
#include "host/NoNetworkAdvice.h"

namespace {

NoNetworkAdvice Advice(const char *cause, const char *fix, const char *settingsPage = "")
{
    // The braces fill the members in the order NoNetworkAdvice declares them, so reordering the
    // struct would silently swap the texts.
    return {QString::fromUtf8(cause), QString::fromUtf8(fix), QString::fromUtf8(settingsPage)};
}

} // namespace

NoNetworkAdvice AdviceForNoNetwork(const NetworkNameReading &reading)
{
    switch (reading.reason) {
    case NoNetworkReason::Unexplained:
        return {};
    case NoNetworkReason::LocationOff:
        return Advice("Windows keeps the Wi-Fi network's name from desktop apps while location "
                      "access is off.",
                      "Turn on Settings > Privacy & security > Location > \"Location services\" "
                      "and \"Let desktop apps access your location\".",
                      "ms-settings:privacy-location");
    case NoNetworkReason::ServiceStopped:
        return Advice("The WLAN AutoConfig service (wlansvc), which tells programs the Wi-Fi "
                      "network, is not running.",
                      "Start it: in Services (services.msc) open \"WLAN AutoConfig\", set its "
                      "Startup type to Automatic and click Start. Or, in a command prompt run "
                      "as administrator: sc config wlansvc start= auto, then sc start wlansvc.");
    case NoNetworkReason::NoAdapter:
        return Advice("Windows lists no Wi-Fi adapter on this computer.",
                      "Plug in or switch on the Wi-Fi adapter. If it is there, look in Device "
                      "Manager > Network adapters: enable it if it is disabled, or install its "
                      "driver if it shows a warning sign.");
    case NoNetworkReason::RadioOff:
        return Advice("Wi-Fi is turned off on this computer.",
                      "Turn Wi-Fi on with the Wi-Fi button in quick settings or in Settings > "
                      "Network & internet > Wi-Fi, and turn airplane mode off. Some laptops "
                      "have a wireless switch or key for it.");
    case NoNetworkReason::NotConnected:
        return Advice("This computer's Wi-Fi is not connected to a network.",
                      "Connect to Zorvex Wi-Fi network: choose the controller's network from "
                      "the network icon on the taskbar.");
    case NoNetworkReason::Failed:
        break;
    }
    // Reached by Failed, and by a value that matches no case. The cause is left blank here because
    // it is put together below from the reading.
    NoNetworkAdvice failed =
        Advice("", "Check that Wi-Fi is on and connected to the controller's network. If it is, "
                   "restart the WLAN AutoConfig service (services.msc) or the computer.");
    // WlanOpenHandle with error 5 ends in "WlanOpenHandle failed with error 5."; without a call
    // name, "Native Wifi" stands in. Each arg fills the lowest marker left, so the name has to
    // come before the number.
    failed.cause =
        QStringLiteral("Windows could not tell the Wi-Fi network: %1 failed with "
                       "error %2.")
            .arg(reading.failedCall.isEmpty() ? QStringLiteral("Native Wifi") : reading.failedCall)
            .arg(reading.errorCode);
    return failed;
}
