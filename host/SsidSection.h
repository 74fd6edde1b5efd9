#pragma once

#include <QString>

// The settings-file section that holds a Wi-Fi network's settings.
//
// Normally that is the SSID itself, exactly as it is, so files from earlier
// versions and from Windows keep working. Two kinds of SSID cannot stand
// there as they are:
// - one holding a line break, a carriage return or a zero character would
//   write a broken header and stray lines, and one with a blank (space, tab,
//   ...) at either end would meet the network named without it, as the file
//   trims names. It is stored under
//     "Escaped Wi-Fi name (UTF-8 hex) " + its UTF-8 bytes in upper-case hex,
//   for example "Escaped Wi-Fi name (UTF-8 hex) 410A42" for "A", LF, "B";
// - one holding bytes that are not UTF-8 (see SsidText.h) has no text of its
//   own: any reading of it could be another network's name (E9 74 E9 read as
//   Latin-1 is "été", the name C3 A9 74 C3 A9 has in UTF-8). It is stored
//   under "Escaped Wi-Fi name (bytes hex) " + its bytes in upper-case hex.
// Hex round-trips every SSID, the two prefixes differ in more than letter
// case, and an escaped name is always longer than 32 characters, while an
// SSID is at most 32 bytes and gives at most one character per byte: an
// escaped name can never meet another network's section, not even ignoring
// case.
QString SectionNameForSsid(const QString &ssid);

// The inverse: the SSID that SectionNameForSsid turned into this name.
QString SsidForSectionName(const QString &section);
