#pragma once

#include "ui/HelpViewer.h"

// Shows the table of contents of "Zorva.chm", beside the program, in the HTML
// Help viewer; the viewer itself reports a missing file.
class HelpViewerWindows : public HelpViewer
{
public:
    void showContents() override;
};
