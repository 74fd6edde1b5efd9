/*
 * Passes tab-separated commands to the profile tool under Wine through one file and returns the
 * lines of another. Results carry no key of their own, so callers match them to commands by
 * position; FromUnits decodes a read's line.
 */
#include "ProfileToolRun.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>

QString ProfileReadCommand(const QString &path, const QString &section, const QString &key,
                           const QString &defaultValue)
{
    // Nothing escapes the fields, so none may hold a tab or line feed.
    return QStringList{QStringLiteral("read"), path, section, key, defaultValue}.join(
        QLatin1Char('\t'));
}

QString ProfileWriteCommand(const QString &path, const QString &section, const QString &key,
                            const QString &value)
{
    return QStringList{QStringLiteral("write"), path, section, key, value}.join(QLatin1Char('\t'));
}

QString FromUnits(const QByteArray &line)
{
    QString text;
    for (const QByteArray &unit : line.split(' ')) {
        // An empty line splits into one empty piece, which must add no character; "0043 0061"
        // gives "Ca".
        if (!unit.isEmpty())
            text += QChar(char16_t(unit.toUShort(nullptr, 16)));
    }
    return text;
}

QList<QByteArray> RunProfileTool(const QString &folder, const QStringList &commands)
{
    const QString commandFile = QDir(folder).filePath(QStringLiteral("commands.txt"));
    const QString resultFile = QDir(folder).filePath(QStringLiteral("results.txt"));
    QFile out(commandFile);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(commands.join(QLatin1Char('\n')).toUtf8() + '\n');
    out.close();
    // Results of an earlier run in this folder must not pass for this one's.
    QFile::remove(resultFile);

    QProcess wine;
    wine.setProcessChannelMode(QProcess::ForwardedChannels);
    wine.start(QStringLiteral(ZORVEX_WINE),
               {QStringLiteral(ZORVEX_PROFILE_TOOL), commandFile, resultFile});
    if (!wine.waitForFinished(120000) || wine.exitStatus() != QProcess::NormalExit ||
        wine.exitCode() != 0) {
        qWarning() << "profile tool:" << wine.errorString() << wine.exitCode();
        return {};
    }
    QFile in(resultFile);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = in.readAll().split('\n');
    // Only the piece after the final newline goes; other empty lines keep their place as results.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}
