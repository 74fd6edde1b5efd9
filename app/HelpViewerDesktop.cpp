#include "app/HelpViewerDesktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString HelpViewerDesktop::contentsPage()
{
    return contentsPage(QCoreApplication::applicationDirPath());
}

QString HelpViewerDesktop::contentsPage(const QString &programDir)
{
    const QDir appDir(programDir);
    const QStringList candidates = {
        appDir.filePath(QStringLiteral("help/index.html")),                  // build tree
        appDir.filePath(QStringLiteral(ZORVEX_HELP_FROM_BIN "/index.html")), // installed
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

void HelpViewerDesktop::showContents()
{
    const QString page = contentsPage();
    if (!page.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}
