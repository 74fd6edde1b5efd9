#include "host/SettingsLocation.h"

#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include "win32/Folders.h"
#else
#include "host/SettingsFolder.h"
#endif

QString UserConfigBase()
{
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(QString::fromStdWString(win32::RoamingAppDataFolder()));
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
}

QString JoinPath(const QString &left, const QString &right)
{
    if (left.isEmpty())
        return right;
    QString l = left;
    while (l.size() > 1 && l.endsWith(QLatin1Char('/')))
        l.chop(1);
    QString r = right;
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    if (l.endsWith(QLatin1Char('/')))
        return l + r;
    return l + QLatin1Char('/') + r;
}

QString ConfigurationHomeOf(const QString &dir)
{
    QString home = QDir::cleanPath(dir);
    for (const QLatin1String part : {QLatin1String("/Zorvex"), QLatin1String("/Tarvelle")}) {
        if (home.endsWith(part))
            home.chop(part.size());
    }
    return home.isEmpty() ? QStringLiteral("/") : home;
}

QString SettingsDirectory(const QString &base)
{
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(QString::fromStdWString(
        win32::SettingsFolder(QDir::toNativeSeparators(base).toStdWString())));
#else
    // Folders are made with the rights of the owner of the folder they are
    // made in (see SettingsFolder), so under sudo they are the user's own.
    const auto usable = [](const QString &dir) {
        return SettingsFolder(dir, SettingsFolder::Missing::Make).isOpen();
    };
    const QString full =
        JoinPath(JoinPath(base, QStringLiteral("Tarvelle")), QStringLiteral("Zorvex"));
    // A folder that others may write is not a reason to look elsewhere: the
    // settings stay where they belong, and each use of them says why not.
    const SettingsFolder folder(full, SettingsFolder::Missing::Make);
    if (folder.isOpen() || folder.refused())
        return full;
    const QString shorter = JoinPath(base, QStringLiteral("Zorvex"));
    if (usable(shorter))
        return shorter;
    return base;
#endif
}

QString SettingsFileName()
{
    return QStringLiteral("Zorva.ini");
}

QString SettingsFilePath(const QString &base)
{
    return JoinPath(SettingsDirectory(base), SettingsFileName());
}

QString SettingsFilePath()
{
    return SettingsFilePath(UserConfigBase());
}
