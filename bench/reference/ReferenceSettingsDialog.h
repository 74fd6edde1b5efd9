#pragma once

#include <QDialog>

// The settings dialog as it looks, with nothing behind it: the same caption,
// font, size and controls (ui/SettingsLayout, as the dialog makes them), and
// no port list, no settings file, no tests.
class ReferenceSettingsDialog : public QDialog
{
public:
    ReferenceSettingsDialog();
};
