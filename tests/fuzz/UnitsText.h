#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Fuzz input as text: every two bytes one UTF-16 code unit (little-endian), so
// any unit, lone surrogates included, can turn up; an odd last byte is dropped.
inline QString UnitsText(const uint8_t *data, size_t size)
{
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += QChar(char16_t(data[i] | data[i + 1] << 8));
    return text;
}
