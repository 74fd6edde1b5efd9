/*
 * Shows a help file's table of contents through HtmlHelpW, without an owner window.
 */
#include "win32/HtmlHelp.h"

#include <windows.h>

#include <htmlhelp.h>

namespace win32 {

bool ShowHelpContents(const std::wstring &helpFile)
{
    return HtmlHelpW(nullptr, helpFile.c_str(), HH_DISPLAY_TOC, 0) != nullptr;
}

} // namespace win32
