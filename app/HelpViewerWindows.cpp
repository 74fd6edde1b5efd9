#include "app/HelpViewerWindows.h"

#include <QCoreApplication>
#include <QDir>

#include <htmlhelp.h>
#include <qt_windows.h>

void HelpViewerWindows::showContents()
{
    const QString file = QDir::toNativeSeparators(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Zorva.chm")));
    HtmlHelpW(nullptr, reinterpret_cast<LPCWSTR>(file.utf16()), HH_DISPLAY_TOC, 0);
}
