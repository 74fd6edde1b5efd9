// Prints the network name the Native Wifi service reports, as the program reads
// it: "ssid=" and the text's UTF-16 code units in hexadecimal, space apart.
#include "win32/WlanSsid.h"

#include <cstdio>

int main()
{
    std::printf("ssid=");
    const std::wstring ssid = win32::ConnectedSsid();
    for (size_t i = 0; i < ssid.size(); ++i)
        std::printf(i == 0 ? "%04X" : " %04X", unsigned(ssid[i]));
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}
