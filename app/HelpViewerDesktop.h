#pragma once

#include "ui/HelpViewer.h"

#include <QString>

// Opens the HTML manual shipped with the program in the desktop's browser.
class HelpViewerDesktop : public HelpViewer
{
public:
    void showContents() override;
    // Where the manual's contents page is, or empty when it cannot be found.
    static QString contentsPage();
    // The same for a program that runs from programDir.
    static QString contentsPage(const QString &programDir);
};
