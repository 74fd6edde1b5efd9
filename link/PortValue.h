#pragma once

#include <QString>

// The integer a text begins with, read as a Pascal-style integer parser reads it:
// leading blanks skipped, an optional sign, decimal digits, or hexadecimal after
// "$" or "0x"; whatever follows the number is ignored; 0 when there is no number.
// Used for the Port field of the settings dialog.
int LeadingInteger(const QString &text);

// The network port an exchange uses: the low 16 bits of the Port field's value.
quint16 PortFromField(const QString &text);
