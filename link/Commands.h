#pragma once

#include <QLatin1String>
#include <QString>

// The controller's commands, the texts its replies are checked for, and how often
// each command is retried. A reply is never parsed: callers only ask whether it
// contains the expected text.

// Commands.
inline constexpr QLatin1String CmdGetVersion("KWGv!");     // presence probe
inline constexpr QLatin1String CmdSwitchInterface("KWX!"); // serial <-> Wi-Fi
inline constexpr QLatin1String CmdSwitchProtocol("KWY!");  // TCP <-> UDP, over Wi-Fi
inline constexpr QLatin1String CmdResetWiFi("KWR!");       // restart the Wi-Fi part
inline constexpr QLatin1String CmdPreamble("###");         // wakes the link; reply ignored

// Accepted replies. The switch commands answer with the state the controller ends
// in (X: 0 serial, 1 Wi-Fi; Y: 0 TCP, 1 UDP). TCP strips the end mark, UDP keeps it.
inline constexpr QLatin1String ReplyVersion("KWGv");
inline constexpr QLatin1String ReplySerialToWiFi("KWX1"); // "KWX!" sent over serial
inline constexpr QLatin1String ReplyTcpToSerial("KWX0");  // "KWX!" sent over TCP
inline constexpr QLatin1String ReplyUdpToSerial("KWX0!"); // "KWX!" sent over UDP
inline constexpr QLatin1String ReplyTcpToUdp("KWY1");     // "KWY!" sent over TCP
inline constexpr QLatin1String ReplyUdpToTcp("KWY0");     // "KWY!" sent over UDP
inline constexpr QLatin1String ReplyReset("KWR");

// Retry counts: an exchange given N sends its command at most N + 1 times.
constexpr int ProbeRetries = 50;              // "KWGv!" on every link
constexpr int SwitchRetries = 50;             // "KWX!", "KWY!" and "KWR!"
constexpr int SerialPreambleRetries = 3;      // "###" before the serial test
constexpr int WiFiPreambleRetriesArvik = 10;  // "###" before the Wi-Fi test, Arvik-60 checked
constexpr int WiFiPreambleRetries = 5;        // "###" before the Wi-Fi test otherwise
constexpr int AfterSwitchPreambleRetries = 3; // "###" right after a switch

// Whether expected occurs anywhere in reply, compared case-sensitively.
bool ReplyContains(const QString &reply, const QString &expected);
