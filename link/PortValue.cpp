/*
 * Reduces the Port field's text to a 16-bit port number.
 */
#include "link/PortValue.h"

#include "host/IntegerText.h"

quint16 PortFromField(const QString &text)
{
    // Larger numbers wrap: 70000 gives 4464, and 65536 gives 0, which the network exchanges treat
    // as no controller.
    return quint16(quint32(LeadingInteger(text)) & 0xFFFFu);
}
