#pragma once

#include <QtGlobal>

// The timing of the exchanges, and the most one reply may hold so that a peer
// that never ends its reply cannot grow memory without bound.
constexpr qint64 MaxReplyBytes = 64 * 1024;

constexpr int SerialReadPauseMs = 20;   // between a serial write and its read
constexpr int SerialClosePauseMs = 300; // after closing the serial port
constexpr int SerialWriteTimeoutMs = 1000;
// The most a serial open may take: a Bluetooth link's open on Windows waits
// while the system calls the paired device, which may be off or out of reach.
constexpr int SerialOpenBoundMs = 5000;
constexpr int TcpConnectTimeoutMs = 5000; // also bounds the host name lookup over UDP
constexpr int NetReadTimeoutMs = 50;      // each TCP read and UDP receive
