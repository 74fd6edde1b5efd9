// The serial port calls under Wine, for the Linux test that maps a COM port onto
// a simulated controller's pseudo-terminal:
//   zorvex-comm-check exchange COM<N> <command> <count> <pause ms>
//     writes the command and reads what is waiting a pause later, at most
//     count + 1 times, until a read holds the command without its last
//     character, as the program's serial exchange does (its pause is 20 ms; a
//     longer one lets a busy test machine answer in time); prints
//     "writes=<n>" and "reply=<last read>", or "lost" for the reply when the
//     device went away
//   zorvex-comm-check settings COM<N>   prints the line settings of the open port
// A port that does not open prints "open=refused", "open=not-found" or "open=other".
#include "win32/SerialCommPort.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned long kWriteTimeoutMs = 1000;
constexpr std::size_t kMaxReply = 64 * 1024;

std::wstring Wide(const char *text)
{
    std::wstring wide;
    for (const char *c = text; *c; ++c)
        wide += wchar_t(static_cast<unsigned char>(*c));
    return wide;
}

const char *OpenErrorName(win32::CommOpenError error)
{
    switch (error) {
    case win32::CommOpenError::Refused:
        return "refused";
    case win32::CommOpenError::NotFound:
        return "not-found";
    default:
        return "other";
    }
}

int Exchange(win32::CommHandle port, const std::string &command, int count, DWORD pauseMs)
{
    const std::string expected = command.substr(0, command.size() - 1);
    std::string reply;
    int writes = 0;
    int reads = 0;
    do {
        if (!win32::WriteCommPort(port, command))
            return 3;
        ++writes;
        Sleep(pauseMs);
        reply.clear();
        if (!win32::ReadCommWaiting(port, reply, kMaxReply))
            return 3;
        ++reads;
        if (!win32::CommPortAlive(port)) {
            std::printf("writes=%d\nlost\n", writes);
            return 0;
        }
    } while (reply.find(expected) == std::string::npos && reads <= count);
    std::printf("writes=%d\nreply=%s\n", writes, reply.c_str());
    return 0;
}

int Settings(win32::CommHandle port)
{
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    COMMTIMEOUTS timeouts{};
    if (!GetCommState(static_cast<HANDLE>(port), &dcb) ||
        !GetCommTimeouts(static_cast<HANDLE>(port), &timeouts))
        return 3;
    // Not DTR and RTS: Wine reports the modem lines of a pseudo-terminal, which
    // has none, as on.
    std::printf("baud=%lu bits=%d parity=%d stop=%d cts=%d dsr=%d xon=%d/%d\n", dcb.BaudRate,
                dcb.ByteSize, dcb.Parity, dcb.StopBits, int(dcb.fOutxCtsFlow),
                int(dcb.fOutxDsrFlow), int(dcb.fOutX), int(dcb.fInX));
    std::printf("read-interval=%lx read-total=%lu/%lu write-total=%lu/%lu\n",
                timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                timeouts.ReadTotalTimeoutConstant, timeouts.WriteTotalTimeoutMultiplier,
                timeouts.WriteTotalTimeoutConstant);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const win32::CommOpened opened = win32::OpenCommPort(Wide(argv[2]), kWriteTimeoutMs);
    if (!opened.handle) {
        std::printf("open=%s (%lu)\n", OpenErrorName(opened.error), opened.systemError);
        return 1;
    }
    int status = 2;
    if (mode == "exchange" && argc == 6)
        status = Exchange(opened.handle, argv[3], std::atoi(argv[4]), DWORD(std::atoi(argv[5])));
    else if (mode == "settings")
        status = Settings(opened.handle);
    win32::CloseCommPort(opened.handle);
    std::fflush(stdout);
    return status;
}
