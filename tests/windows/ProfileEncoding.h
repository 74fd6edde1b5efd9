#pragma once

#include <QByteArray>
#include <QString>

// The encodings a settings file comes in, as the tests against the profile
// service write them.
enum class Encoding
{
    Utf8,
    Utf8Bom,
    Utf16LeBom,
    Utf16BeBom,
    Utf16Le,
    Ansi // Windows-1252
};

// The text in that encoding, with its byte-order mark where it has one.
QByteArray Encode(const QString &text, Encoding encoding);
