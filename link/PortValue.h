#pragma once

#include <QString>

// The network port an exchange uses: the low 16 bits of the integer the Port
// field begins with (see host/IntegerText.h).
quint16 PortFromField(const QString &text);
