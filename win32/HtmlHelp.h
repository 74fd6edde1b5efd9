#pragma once

#include <string>

namespace win32 {

// Opens the table of contents of a compiled help file in the HTML Help
// viewer. The viewer reports a missing or broken file itself; false means it
// could not be shown at all.
bool ShowHelpContents(const std::wstring &helpFile);

} // namespace win32
