#pragma once

#include <QByteArray>
#include <QList>

// Splits the bytes a controller receives on a stream link (serial, TCP) into
// commands: "###" on its own, or the text up to and including the first "!".
// Blanks and line ends between commands are skipped. An unfinished command stays
// in buffer for the next call; a buffer that grows past a few KiB without one is
// dropped, as a controller with a small input buffer would.
QList<QByteArray> TakeCommands(QByteArray &buffer);

// One datagram as a command: the datagram without surrounding blanks or line ends.
QByteArray DatagramCommand(const QByteArray &datagram);
