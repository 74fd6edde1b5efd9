/*
 * Prepares text for the terminal and writes it a line at a time, and turns the program's arguments
 * into strings.
 */
#include "cli/TerminalText.h"

#include "host/SsidText.h"

#include <QJsonDocument>

#include <cstdio>

namespace {

// Tab stays: it moves the cursor only, and separates the columns of `ports`.
bool IsControl(char16_t u)
{
    // 0x80 to 0x9F are the C1 controls, among them 0x9B, which some terminals take as the start of
    // an escape sequence.
    return (u < 0x20 && u != u'\t') || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

} // namespace

QByteArray TerminalText(const QString &line)
{
    QString shown;
    shown.reserve(line.size());
    for (const QChar c : line) {
        // Escape (27) becomes \x1B, and a newline (10) is padded to \x0A.
        if (IsControl(c.unicode()))
            shown += QStringLiteral("\\x") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown.toLocal8Bit();
}

namespace {

bool WriteLine(QByteArray line)
{
    // Added after the escaping, which would have turned it into \x0A.
    line += '\n';
    // The flush is checked too, since a buffered write may fail only there.
    return std::fwrite(line.constData(), 1, size_t(line.size()), stdout) == size_t(line.size()) &&
           std::fflush(stdout) == 0;
}

} // namespace

bool PrintLine(const QString &line)
{
    return WriteLine(TerminalText(line));
}

bool PrintJsonLine(const QJsonObject &object)
{
    return WriteLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QStringList ArgumentsFromBytes(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << SsidFromBytes(QByteArrayView(argv[i]));
    return arguments;
}
