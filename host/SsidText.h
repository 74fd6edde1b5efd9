#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// An SSID is up to 32 arbitrary bytes, usually but not always UTF-8. These
// hold any SSID in a QString without losing a byte, so that two different
// networks never end up with the same name:
// - a valid UTF-8 sequence is its character;
// - a byte that starts no valid sequence is the lone low surrogate
//   U+DC80 + (byte - 0x80) (bytes below 0x80 are always valid), which valid
//   UTF-8 never yields;
// - a zero byte is U+0000.
// SsidBytes(SsidFromBytes(b)) == b for every b.
QString SsidFromBytes(QByteArrayView bytes);
QByteArray SsidBytes(const QString &ssid);

// Whether the text holds a byte that is not UTF-8 (a lone surrogate).
bool SsidHoldsRawBytes(const QString &ssid);

// The name for people to read, in the log and the about box: a byte that is
// not UTF-8 shows as its Latin-1 character, a zero byte as "␀".
QString SsidForDisplay(const QString &ssid);
