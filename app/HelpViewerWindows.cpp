/*
 * Opens the help file that lies in the program's folder.
 */
#include "app/HelpViewerWindows.h"

#include "win32/Folders.h"
#include "win32/HtmlHelp.h"

void HelpViewerWindows::showContents()
{
    win32::ShowHelpContents(win32::FileBesideProgram(L"Zorva.chm"));
}
