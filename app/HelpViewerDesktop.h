#pragma once

#include "ui/HelpViewer.h"

#include <QPointer>
#include <QString>

class QWidget;

// Opens the HTML manual shipped with the program in the desktop's browser;
// where there is none, in the program's own help window, and where the manual
// cannot be found, says so in a message.
class HelpViewerDesktop : public HelpViewer
{
public:
    HelpViewerDesktop() = default;
    explicit HelpViewerDesktop(QString page) : m_page(std::move(page)), m_pageGiven(true) {}
    ~HelpViewerDesktop() override;
    void showContents() override;
    // Where the manual's contents page is, or empty when it cannot be found.
    static QString contentsPage();
    // The same for a program that runs from programDir.
    static QString contentsPage(const QString &programDir);

private:
    QString m_page;
    bool m_pageGiven = false;
    QPointer<QWidget> m_shown; // the help window or the message, while open
};
