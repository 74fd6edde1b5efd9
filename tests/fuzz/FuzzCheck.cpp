/*
 * Ends a failed run with its reason and writes inputs as plain ASCII, so that odd bytes and
 * characters stay readable in the message.
 */
#include "FuzzCheck.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

void FuzzFail(const char *property, const QString &detail)
{
    std::fprintf(stderr, "\nproperty violated: %s\n%s\n", property, qPrintable(detail));
    std::fflush(stderr);
    __builtin_trap();
}

bool KnownFault(const char *name)
{
    // Read once, at the first call, so a later change of the variable has no effect; unset, it
    // gives an empty list and no fault counts as known.
    static const QStringList known = QString::fromLocal8Bit(qgetenv("ZORVEX_FUZZ_KNOWN_FAULTS"))
                                         .split(QLatin1Char(','), Qt::SkipEmptyParts);
    return known.contains(QLatin1String(name));
}

QString Shown(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\')
            out += QLatin1Char('\\') + c;
        else if (u >= 0x20 && u < 0x7F)
            out += c;
        else if (u < 0x100)
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return out + QLatin1Char('"');
}

QString Shown(const QByteArray &bytes)
{
    // Latin-1 gives one unit per byte, so byte 0xE9 shows as \xe9.
    return Shown(QString::fromLatin1(bytes));
}
