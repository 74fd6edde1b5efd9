#pragma once

#include <QString>

// The settings-file section that holds a Wi-Fi network's settings.
//
// Normally that is the SSID itself, exactly as it is, so files from earlier
// versions and from Windows keep working. An SSID holding a line break, a
// carriage return or a zero character cannot stand in a header line: it would
// write a broken header and stray lines. Such an SSID is stored under
//   "Escaped Wi-Fi name (UTF-8 hex) " + its UTF-8 bytes in upper-case hex,
// for example "Escaped Wi-Fi name (UTF-8 hex) 410A42" for "A", LF, "B".
// Hex round-trips every text, and the escaped name is always longer than 32
// characters, while an SSID is at most 32 bytes and every reading of them
// gives at most one character per byte: an escaped name can never meet an
// ordinary network's section, not even ignoring case.
QString SectionNameForSsid(const QString &ssid);

// The inverse: the SSID that SectionNameForSsid turned into this name.
QString SsidForSectionName(const QString &section);
