#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// What reaches the terminal: a line in the locale's encoding with every
// control character but tab shown as \xHH. Names come from outside (a nearby access
// point chooses its SSID); raw, an escape sequence in one could retitle or
// clear the user's terminal.
QByteArray TerminalText(const QString &line);

// One line on standard output, at once (a script may be waiting for it): as
// TerminalText shows it, or one JSON object. False when it could not be
// written (nobody reads any more).
bool PrintLine(const QString &line);
bool PrintJsonLine(const QJsonObject &object);

// The program's arguments byte for byte: each as the SSID of those bytes
// would be held (host/SsidText.h), so a --network name that is not UTF-8, or
// that starts with a byte-order mark, names exactly the network of those bytes.
QStringList ArgumentsFromBytes(int argc, char *argv[]);
