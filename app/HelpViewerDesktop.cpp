/*
 * Finds the manual's contents page and hands it to the desktop's browser, or shows a window of its
 * own when that fails. showContents() uses the page given to the constructor, or searches for one
 * at each call. The fallback window is kept in m_shown while open, so a further call raises it
 * instead of making another.
 */
#include "app/HelpViewerDesktop.h"

#include "app/HelpWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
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

HelpViewerDesktop::~HelpViewerDesktop()
{
    // The QPointer is null once the window has closed and deleted itself, so this deletes only one
    // still open.
    delete m_shown;
}

void HelpViewerDesktop::showContents()
{
    // The flag decides, not the text: a page given as empty is not searched for and leads to the
    // message.
    const QString page = m_pageGiven ? m_page : contentsPage();
    // Without a launcher (no xdg-open, no BROWSER) Qt says so only on stderr.
    if (!page.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        return;
    if (!m_shown) {
        if (!page.isEmpty()) {
            m_shown = new HelpWindow(page);
        } else {
            auto *box = new QMessageBox(
                QMessageBox::Information, QStringLiteral("Zorvex port utility help"),
                QStringLiteral("The manual was not found beside the program (help/index.html) "
                               "nor where it is installed (share/zorvex/help/index.html). "
                               "Install the program again, or open docs/help/index.html of its "
                               "source in a web browser."));
            box->setObjectName(QStringLiteral("HelpMissing"));
            m_shown = box;
        }
        // Closing deletes the window and so clears m_shown; the next call builds a new one.
        m_shown->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_shown->show();
    m_shown->raise();
    m_shown->activateWindow();
}
