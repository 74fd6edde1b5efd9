/*
 * Turns text into the bytes of a settings file, one UTF-16 code unit at a time except for UTF-8,
 * which Qt converts.
 */
#include "ProfileEncoding.h"

QByteArray Encode(const QString &text, Encoding encoding)
{
    QByteArray bytes;
    switch (encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case Encoding::Ansi:
        // The cast keeps only the low byte, so other characters beyond Latin-1 come out wrong:
        // U+0416 would become 0x16.
        for (const QChar c : text)
            bytes += c == u'\u20AC' ? '\x80' : char(c.unicode()); // Latin-1 and the euro sign
        return bytes;
    case Encoding::Utf16LeBom:
        bytes = "\xFF\xFE";
        Q_FALLTHROUGH();
    case Encoding::Utf16Le:
        for (const QChar c : text)
            bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
        return bytes;
    case Encoding::Utf16BeBom:
        bytes = "\xFE\xFF";
        for (const QChar c : text)
            bytes += char(c.unicode() >> 8), bytes += char(c.unicode() & 0xFF);
        return bytes;
    }
    return bytes;
}
