#pragma once

// Opens the help's table of contents.
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    virtual void showContents() = 0;
};
