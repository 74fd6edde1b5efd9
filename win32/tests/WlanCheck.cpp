// Prints what the Native Wifi service reports, as the program reads it:
//   ssid=<the text's UTF-16 code units in hexadecimal, space apart>
//   missing=<why there is no name: none, location-off, service-stopped,
//           no-adapter, radio-off, not-connected, failed> code=<error> call=<call>
#include "win32/WlanSsid.h"

#include <cstdio>

namespace {

const char *Word(win32::WlanMissing missing)
{
    switch (missing) {
    case win32::WlanMissing::None:
        return "none";
    case win32::WlanMissing::LocationOff:
        return "location-off";
    case win32::WlanMissing::ServiceStopped:
        return "service-stopped";
    case win32::WlanMissing::NoAdapter:
        return "no-adapter";
    case win32::WlanMissing::RadioOff:
        return "radio-off";
    case win32::WlanMissing::NotConnected:
        return "not-connected";
    case win32::WlanMissing::Failed:
        return "failed";
    }
    return "?";
}

} // namespace

int main()
{
    const win32::WlanReading reading = win32::ReadConnectedSsid();
    std::printf("ssid=");
    for (size_t i = 0; i < reading.ssid.size(); ++i)
        std::printf(i == 0 ? "%04X" : " %04X", unsigned(reading.ssid[i]));
    std::printf("\nmissing=%s code=%lu call=%s\n", Word(reading.missing), reading.code,
                reading.call);
    std::fflush(stdout);
    return 0;
}
