/*
 * Converts SSID bytes to text and back without loss by giving each byte outside valid UTF-8 its
 * own lone low surrogate. Decoding tries a whole sequence at each position and falls back to a
 * single marked byte; encoding reverses that by looking for the marks between runs of ordinary
 * text. The functions that scan text all step over proper surrogate pairs first, since the low
 * half of a pair can look like a mark.
 */
#include "host/SsidText.h"

namespace {

constexpr char16_t kRawByteBase = 0xDC00; // + a byte from 0x80 to 0xFF
constexpr char16_t kNulMark = 0x2400;     // SYMBOL FOR NULL

bool IsContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[i] and its code point, or 0.
int ValidSequence(QByteArrayView bytes, qsizetype i, char32_t *codePoint)
{
    const uchar lead = uchar(bytes[i]);
    int length = 0;
    char32_t minimum = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        value = lead & 0x07;
    } else {
        // A stray continuation byte, C0, C1 or anything above F4 can begin no valid sequence.
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const uchar b = uchar(bytes[i + k]);
        if (!IsContinuation(b))
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3, then gives (3 << 6) | 0x29 =
        // 0xE9.
        value = (value << 6) | (b & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past Unicode are not UTF-8.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

bool IsRawByte(char16_t u)
{
    return u >= kRawByteBase + 0x80 && u <= kRawByteBase + 0xFF;
}

} // namespace

QString SsidFromBytes(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            text += QChar(b);
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        if (const int length = ValidSequence(bytes, i, &codePoint)) {
            // By hand: QString::fromUcs4 would drop a leading U+FEFF.
            if (QChar::requiresSurrogates(codePoint)) {
                text += QChar(QChar::highSurrogate(codePoint));
                text += QChar(QChar::lowSurrogate(codePoint));
            } else {
                text += QChar(char16_t(codePoint));
            }
            i += length;
        } else {
            // Only this one byte is consumed, so the next is tried as a start of its own: E9 41
            // becomes U+DCE9, then "A".
            text += QChar(char16_t(kRawByteBase + b));
            ++i;
        }
    }
    return text;
}

QByteArray SsidBytes(const QString &ssid)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    // Ordinary text is encoded in runs, because toUtf8() cannot turn a lone surrogate back into
    // its byte.
    const auto flush = [&](qsizetype end) { bytes += ssid.mid(runStart, end - runStart).toUtf8(); };
    for (qsizetype i = 0; i < ssid.size(); ++i) {
        const char16_t u = ssid[i].unicode();
        // Must come before the mark test: U+1F480 is D83D DC80, and its second half alone would
        // read as the raw byte 80.
        if (QChar::isHighSurrogate(u) && i + 1 < ssid.size() && ssid[i + 1].isLowSurrogate()) {
            ++i; // a pair: an ordinary character
            continue;
        }
        if (!IsRawByte(u))
            continue;
        flush(i);
        bytes += char(u - kRawByteBase);
        runStart = i + 1;
    }
    flush(ssid.size());
    return bytes;
}

bool SsidHoldsRawBytes(const QString &ssid)
{
    // Any unpaired surrogate counts here, a wider range than IsRawByte() accepts.
    for (qsizetype i = 0; i < ssid.size(); ++i) {
        const char16_t u = ssid[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < ssid.size() && ssid[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(u))
            return true;
    }
    return false;
}

QString SsidForDisplay(const QString &ssid)
{
    // Each replacement is one unit for one unit, so the indexes hold. The result is not
    // reversible: a raw E9 and a real "é" look the same.
    QString text = ssid;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (IsRawByte(u))
            text[i] = QChar(char16_t(u - kRawByteBase));
        else if (u == 0)
            text[i] = QChar(kNulMark);
    }
    return text;
}
