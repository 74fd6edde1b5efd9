/*
 * Converts text to wire bytes and back, with the serial pair following the platform's 8-bit
 * encoding and the network pair limited to ASCII.
 */
#include "link/LinkText.h"

QByteArray SerialBytes(const QString &text)
{
#ifdef Q_OS_WIN
    return text.toLocal8Bit(); // the ANSI code page
#else
    return text.toLatin1();
#endif
}

QString SerialText(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(bytes);
#else
    return QString::fromLatin1(bytes);
#endif
}

QByteArray AsciiBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    return bytes;
}

QString AsciiText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text.append(uchar(c) < 0x80 ? QChar(uchar(c)) : QChar(u'?'));
    return text;
}
