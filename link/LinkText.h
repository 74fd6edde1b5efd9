#pragma once

#include <QByteArray>
#include <QString>

// Text on the wire. Serial uses an 8-bit code page (the system's ANSI code page on
// Windows, Latin-1 elsewhere); TCP and UDP use ASCII, where anything else becomes
// "?". The commands themselves are plain ASCII.
QByteArray SerialBytes(const QString &text);
QString SerialText(const QByteArray &bytes);
QByteArray AsciiBytes(const QString &text);
QString AsciiText(const QByteArray &bytes);
